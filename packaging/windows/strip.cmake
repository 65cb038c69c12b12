# Strips a Windows program for the player's folder: no symbols, no
# debugging sections, and the header's time is the commit's (strip writes
# SOURCE_DATE_EPOCH there, the time of the build otherwise).
#
#   cmake -DSTRIP=... -DEPOCH_FILE=... -DIN=prog.exe -DOUT=dir/prog.exe -P strip.cmake
file(READ ${EPOCH_FILE} epoch)
string(STRIP "${epoch}" epoch)
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
execute_process(COMMAND ${STRIP} --strip-all -o ${OUT} ${IN} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "strip could not strip ${IN}")
endif()
