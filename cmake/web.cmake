# The WebAssembly build (Emscripten): the game for the browser page, and the
# platform-free tests and mirkholme-replay for Node.
#
# The game's own threads (the window thread, the frame thread, the
# recorder's writer) run as real threads, on web workers: every object is
# built with -pthread, and main() runs on a worker of its own so that the
# page's thread only draws, takes keys and plays sounds.

add_compile_options(-pthread)
# Copies and fills as the engine's own memory.copy and memory.fill, and
# loops over pixels in 128-bit steps: every browser since 2021 runs both,
# and so does Node. A frame step costs the page's workers a fraction so.
add_compile_options(-mbulk-memory -msimd128)
add_link_options(-mbulk-memory -msimd128)
add_link_options(-pthread -sPROXY_TO_PTHREAD=1 -sEXIT_RUNTIME=1 -sINITIAL_MEMORY=256MB)
# Threads would otherwise start only once the page's thread is idle again.
add_link_options(-sPTHREAD_POOL_SIZE=4)

# Test programs and tools run under Node, on the host's own files.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(MIRK_NODE node REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MIRK_NODE})
endif()

# GoogleTest from Debian's sources, built for WebAssembly.
set(MIRK_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${MIRK_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Test cases that need what WebAssembly under Node does not have: a FIFO, the
# program's own path, fork, standard error captured through its descriptor,
# /dev/full.
set(MIRK_WEB_SKIP_files_test
    Files.AFifoIsRefusedWithoutWaitingForAWriter Files.TheProgramKnowsWhereItIs)
set(MIRK_WEB_SKIP_rules_character_file_test FailedSave.ReadOnlyFolder)
set(MIRK_WEB_SKIP_view_media_load_test MediaLoad.MissingFilesAreNamedOnceAndTheGameGoesOn
    MediaLoad.WithoutTheTitleOrAFontTheGameCannotStart MediaLoad.DamagedFilesAreNamedInTheGamesWords)
set(MIRK_WEB_SKIP_replay_recording_test Recording.AFullDiskOrNoFolderStopsTheRecordingNotTheGame)

# Test programs that start processes of their own (a save killed midway,
# the replay player as a player runs it): WebAssembly has no processes.
set(MIRK_WEB_NEEDS_PROCESSES rules_save_kill_test replay_replay_tool_test)

# One Node start per test program: a start costs far more than a test case,
# so the test folders' gtest_discover_tests calls become one test each.
function(gtest_discover_tests target)
  if(target IN_LIST MIRK_WEB_NEEDS_PROCESSES)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    return()
  endif()
  cmake_parse_arguments(arg "" "WORKING_DIRECTORY;DISCOVERY_TIMEOUT" "PROPERTIES" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR})
  if(arg_WORKING_DIRECTORY)
    set(dir ${arg_WORKING_DIRECTORY})
  endif()
  # Test code is compiled and linked lightly: on two cores the optimiser
  # would take longer than the tests run. The game's libraries keep theirs.
  target_compile_options(${target} PRIVATE -O1)
  target_link_options(${target} PRIVATE -O1)
  set(filter "")
  if(MIRK_WEB_SKIP_${target})
    list(JOIN MIRK_WEB_SKIP_${target} ":" skipped)
    set(filter "--gtest_filter=-${skipped}")
  endif()
  add_test(NAME ${target} COMMAND ${target} ${filter} WORKING_DIRECTORY ${dir})
  set_tests_properties(${target} PROPERTIES LABELS web TIMEOUT 600)
  if(arg_PROPERTIES)
    set_tests_properties(${target} PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()

# Every program is for Node unless it says otherwise (the page's program
# sets its own link options): the host's file system, and the environment
# (ctest's and the tests' variables) passed in.
set(MIRK_NODE_LINK_OPTIONS -sNODERAWFS=1 "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/node_env.js")
add_link_options(${MIRK_NODE_LINK_OPTIONS})

# The media generator is a host tool: the game folder takes the MEDIA that a
# native build made (scripts/web passes it).
set(MIRK_HOST_MEDIA "" CACHE PATH "A MEDIA folder made by a native build of mkmedia")
if(MIRK_HOST_MEDIA)
  file(MAKE_DIRECTORY ${MIRK_GAME_DIR})
  file(CREATE_LINK ${MIRK_HOST_MEDIA} ${MIRK_GAME_DIR}/MEDIA SYMBOLIC)
endif()

# A program is linked again when the JavaScript put into it changes. The
# desktop programs are not built here: the page has its own (mirkholme-page).
function(mirk_web_link_depends dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${MIRK_WEB_JS_FILES})
    endif()
    if(target STREQUAL "mirkholme" OR target STREQUAL "mirkholme-windowed")
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    mirk_web_link_depends(${sub})
  endforeach()
endfunction()
set(MIRK_WEB_JS_FILES ${CMAKE_SOURCE_DIR}/src/platform/web/node_env.js ${CMAKE_SOURCE_DIR}/src/platform/web/page_library.js
                      ${CMAKE_SOURCE_DIR}/src/platform/web/page_pre.js)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL mirk_web_link_depends ${CMAKE_SOURCE_DIR})
