# The time the release's files carry (SOURCE_DATE_EPOCH): the commit's, so
# that two builds of one commit, wherever and whenever they are made, give
# the same bytes. In the order the reproducible-builds convention gives:
# the environment's SOURCE_DATE_EPOCH; in a source archive made by git
# archive, the commit time it wrote into packaging/source-date
# (export-subst); in a git checkout, the time of its commit; in any other
# copy of the source, the time of the changelog's newest entry.
#
#   cmake -DSOURCE=DIR [-DOUT=FILE] -P source_date.cmake
# writes the seconds into FILE (only when they changed, so that what
# depends on it is made again only then), or prints them.

set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT epoch MATCHES "^[0-9]+$")
  file(READ ${SOURCE}/packaging/source-date epoch)
  string(STRIP "${epoch}" epoch)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  find_program(git git)
  if(git)
    execute_process(COMMAND ${git} -C ${SOURCE} log -1 --format=%ct OUTPUT_VARIABLE epoch
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(failed)
      set(epoch "")
    endif()
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  file(STRINGS ${SOURCE}/packaging/changelog closing REGEX "^ -- .*>  " LIMIT_COUNT 1)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  if(NOT closing MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) ([-+])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "no commit time for ${SOURCE} and no date in its changelog: set SOURCE_DATE_EPOCH")
  endif()
  set(day ${CMAKE_MATCH_1})
  set(year ${CMAKE_MATCH_3})
  math(EXPR seconds "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
  math(EXPR offset "${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60")
  if(CMAKE_MATCH_7 STREQUAL "+")
    math(EXPR seconds "${seconds} - ${offset}")
  else()
    math(EXPR seconds "${seconds} + ${offset}")
  endif()
  list(FIND months ${CMAKE_MATCH_2} month)
  math(EXPR month "${month} + 1")
  # Days since 1970-01-01 of the civil date (Howard Hinnant's days_from_civil).
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR shifted "${month} + 9")
  else()
    math(EXPR shifted "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR yoe "${year} - ${era} * 400")
  math(EXPR doy "(153 * ${shifted} + 2) / 5 + ${day} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR epoch "(${era} * 146097 + ${doe} - 719468) * 86400 + ${seconds}")
endif()
if(DEFINED OUT)
  file(WRITE ${OUT}.new "${epoch}\n")
  file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
  file(REMOVE ${OUT}.new)
else()
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${epoch}")
endif()
