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

# mirkholme-windows.zip: the four programs, MEDIA\ and README.txt in one
# folder, unzipped and double-clicked by the player.
function(mirk_windows_package)
  set(stage ${CMAKE_BINARY_DIR}/package)
  set(folder ${stage}/Mirkholme)
  set(zip ${CMAKE_BINARY_DIR}/mirkholme-windows.zip)
  configure_file(${CMAKE_SOURCE_DIR}/src/platform/win32/resources/README.txt ${CMAKE_BINARY_DIR}/README.txt
                 NEWLINE_STYLE CRLF)
  set(programs mirkholme mirkholme-windowed mirkholme-replay mirkholme-map)
  set(copies)
  foreach(program ${programs})
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${folder}/)
  endforeach()
  add_custom_command(
    OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    ${copies}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${MIRK_GAME_DIR}/MEDIA ${folder}/MEDIA
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/README.txt ${folder}/
    COMMAND ${CMAKE_COMMAND} -E chdir ${stage} ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip Mirkholme
    DEPENDS ${programs} ${CMAKE_BINARY_DIR}/media.stamp ${CMAKE_BINARY_DIR}/README.txt
    COMMENT "Packing mirkholme-windows.zip"
    VERBATIM)
  add_custom_target(windows-zip DEPENDS ${zip})
endfunction()
