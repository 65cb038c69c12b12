# The Windows build, cross-compiled with mingw-w64 (see
# cmake/toolchains/x86_64-w64-mingw32.cmake): programs that need no DLL of
# the compiler, GoogleTest built from its sources, the build machine's own
# media generator and icon tool, and test programs that Wine starts once each.

if(NOT CMAKE_CROSSCOMPILING)
  message(FATAL_ERROR "the Windows build is made with the mingw-w64 toolchain file")
endif()

# The C++ runtime, libgcc and the thread library linked in: a player needs
# nothing beside the .exe.
add_link_options(-static)
# No link time in the programs' headers: one commit gives the same bytes.
add_link_options(LINKER:--no-insert-timestamp)
set(ZLIB_USE_STATIC_LIBS ON)

# What the build machine runs: the media generator and the icon tool of a
# Linux build of this source (scripts/windows makes it). Named by path, so
# that no emulator is put in front of them.
set(MIRK_HOST_BUILD "" CACHE PATH "A Linux build folder with the media generator and the icon tool")
set(MIRK_HOST_MKMEDIA ${MIRK_HOST_BUILD}/tools/mkmedia/mkmedia)
set(MIRK_HOST_ICO ${MIRK_HOST_BUILD}/tools/ico/mirkholme-ico)
foreach(tool ${MIRK_HOST_MKMEDIA} ${MIRK_HOST_ICO})
  if(NOT EXISTS ${tool})
    message(FATAL_ERROR "MIRK_HOST_BUILD: no ${tool}; build the targets mkmedia and mirkholme-ico in a Linux build first")
  endif()
endforeach()

# MEDIA/ of the game folder, made by the build machine's generator (the same
# files as the Linux build's).
function(mirk_host_media)
  set(stamp ${CMAKE_BINARY_DIR}/media.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${MIRK_HOST_MKMEDIA} ${CMAKE_SOURCE_DIR}/media ${MIRK_GAME_DIR} --stamp ${stamp}
    DEPENDS ${MIRK_HOST_MKMEDIA} ${MIRK_MEDIA_SOURCES}
    COMMENT "Writing the game's pictures, fonts and sounds"
    VERBATIM)
  add_custom_target(media ALL DEPENDS ${stamp})
endfunction()

# GoogleTest from the sources Debian ships (libgtest-dev is for Linux only).
set(MIRK_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${MIRK_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(target gtest gtest_main)
  target_compile_options(${target} PRIVATE -w)
  if(NOT TARGET GTest::${target})
    add_library(GTest::${target} ALIAS ${target})
  endif()
endforeach()

# Wine takes a second or two to start a program: each test program runs once
# as one test, instead of once to list its tests and once for each of them.
function(gtest_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "WORKING_DIRECTORY;DISCOVERY_TIMEOUT;TEST_PREFIX" "PROPERTIES")
  set(dir ${arg_WORKING_DIRECTORY})
  if(NOT dir)
    set(dir ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1 WORKING_DIRECTORY ${dir})
  set_tests_properties(${target} PROPERTIES TIMEOUT 600 ${arg_PROPERTIES})
endfunction()

# The programs as players get them: each with the icon and the manifest; the
# two game programs are windowed programs that open no console.
function(mirk_windows_programs)
  foreach(program mirkholme mirkholme-windowed mirkholme-replay mirkholme-map)
    target_link_libraries(${program} PRIVATE mirk_win32_resources)
  endforeach()
  foreach(program mirkholme mirkholme-windowed)
    target_link_options(${program} PRIVATE -mwindows)
  endforeach()
endfunction()

# What a Windows player gets, in the zip and from the installer: the four
# programs stripped of their symbols and debugging sections, MEDIA\,
# README.txt and LICENSE.txt, in the folder package/Mirkholme.
#   windows-zip        mirkholme-windows.zip: unzipped and double-clicked
#   windows-installer  mirkholme-setup.exe: packaging/windows/installer.nsi.in
# Both carry the commit's time (source-date-epoch) and nothing of the build
# machine, so one commit gives the same bytes in any folder at any time.
function(mirk_windows_package)
  set(stage ${CMAKE_BINARY_DIR}/package)
  set(folder ${stage}/Mirkholme)
  set(staged ${stage}/staged.stamp)
  set(zip ${CMAKE_BINARY_DIR}/mirkholme-windows.zip)
  set(setup ${CMAKE_BINARY_DIR}/mirkholme-setup.exe)
  configure_file(${CMAKE_SOURCE_DIR}/src/platform/win32/resources/README.txt ${CMAKE_BINARY_DIR}/README.txt
                 NEWLINE_STYLE CRLF)
  configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt NEWLINE_STYLE CRLF)
  set(programs mirkholme mirkholme-windowed mirkholme-replay mirkholme-map)
  set(copies)
  foreach(program ${programs})
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -DSTRIP=${CMAKE_STRIP} -DEPOCH_FILE=${MIRK_SOURCE_DATE_FILE}
                                -DIN=$<TARGET_FILE:${program}> -DOUT=${folder}/${program}.exe
                                -P ${CMAKE_SOURCE_DIR}/packaging/windows/strip.cmake)
  endforeach()
  add_custom_command(
    OUTPUT ${staged}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    ${copies}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${MIRK_GAME_DIR}/MEDIA ${folder}/MEDIA
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt ${folder}/
    COMMAND ${CMAKE_COMMAND} -E touch ${staged}
    DEPENDS ${programs} ${CMAKE_BINARY_DIR}/media.stamp ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt
            ${MIRK_SOURCE_DATE_FILE}
    COMMENT "Putting the Windows player's folder together"
    VERBATIM)

  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(
    OUTPUT ${zip}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/packaging/zip.py --epoch-file ${MIRK_SOURCE_DATE_FILE}
            ${zip} ${stage} Mirkholme
    DEPENDS ${staged} ${MIRK_SOURCE_DATE_FILE} ${CMAKE_SOURCE_DIR}/packaging/zip.py
    COMMENT "Packing mirkholme-windows.zip"
    VERBATIM)
  add_custom_target(windows-zip DEPENDS ${zip})

  # The installer: Debian's nsis (scripts/windows installs it), with the
  # game's own picture on its first and last pages.
  set(MIRK_INSTALLER_PICTURE ${CMAKE_BINARY_DIR}/installer.bmp)
  add_custom_command(
    OUTPUT ${MIRK_INSTALLER_PICTURE}
    COMMAND ${MIRK_HOST_MKMEDIA} ${CMAKE_SOURCE_DIR}/media --installer ${MIRK_INSTALLER_PICTURE}
    DEPENDS ${MIRK_HOST_MKMEDIA} ${MIRK_MEDIA_SOURCES}
    COMMENT "Drawing the installer's picture"
    VERBATIM)
  find_program(MIRK_MAKENSIS makensis)
  set(MIRK_ICON_FILE ${CMAKE_BINARY_DIR}/src/platform/win32/mirkholme.ico)
  math(EXPR MIRK_VERSION_MINOR_NUMBER "${PROJECT_VERSION_MINOR}")
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/installer.nsi.in ${CMAKE_BINARY_DIR}/installer.nsi @ONLY)
  if(MIRK_MAKENSIS)
    set(makensis COMMAND ${MIRK_MAKENSIS} -V2 -DSTAGE=${folder} -DOUT=${setup} ${CMAKE_BINARY_DIR}/installer.nsi)
  else()
    set(makensis COMMAND ${CMAKE_COMMAND} -E echo "no makensis here: apt-get install nsis"
                 COMMAND ${CMAKE_COMMAND} -E false)
  endif()
  # The icon is made before the programs that hold it, so the staged folder.
  add_custom_command(
    OUTPUT ${setup}
    ${makensis}
    DEPENDS ${staged} ${CMAKE_BINARY_DIR}/installer.nsi ${MIRK_INSTALLER_PICTURE}
    COMMENT "Making mirkholme-setup.exe (with makensis of Debian's nsis)"
    VERBATIM)
  add_custom_target(windows-installer DEPENDS ${setup})
endfunction()
