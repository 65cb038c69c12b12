# The platform seam, enforced by the build.
#
# Game code (the kit in src/shell, the file seam's shared part in src/files
# and the game in rules, view, play, flow and replay) sees no platform
# header: each game library is given an include folder, searched before the
# system's, where every platform header is a file that stops the build with
# an #error. Only src/platform/ includes them.
#
# The forbidden names are read from the platform folders installed on the
# build machine, whole, so that no member of a family slips through: the
# SDL2 folder (SDL2, SDL2_image, SDL2_mixer; as <SDL2/x.h> and <x.h>), the
# mingw-w64 headers (windows.h and every Win32 family), and Emscripten's
# (emscripten.h, emscripten/ and its ports: SDL, GL, AL, EGL, ...). A fixed
# list stands in for a platform that is not installed. Never forbidden: what
# the compiler's own C and C++ library includes (the mingw-w64 and Emscripten
# folders hold their C library too) and, outside a Windows build, a name the
# system's own folders have (stdio.h is a C header, not a Win32 one).
#
# The same code also links no platform library: mirk_check_platform_free
# fails the configuration when one appears in a game library's links.

set(MIRK_FIXED_PLATFORM_HEADERS
    SDL.h SDL_image.h SDL_mixer.h SDL_video.h SDL_events.h SDL_audio.h SDL_syswm.h SDL_render.h SDL_keycode.h
    SDL_timer.h SDL2/SDL.h SDL2/SDL_image.h SDL2/SDL_mixer.h SDL2/SDL_render.h SDL2/SDL_keycode.h SDL2/SDL_timer.h
    windows.h Windows.h winbase.h windef.h winuser.h wingdi.h windowsx.h winnls.h mmsystem.h mmreg.h
    msacm.h wincodec.h objbase.h shlobj.h shellapi.h xaudio2.h xinput.h mfapi.h
    emscripten.h emscripten/emscripten.h emscripten/html5.h)

set(MIRK_FORBIDDEN_DIR ${CMAKE_BINARY_DIR}/forbidden_headers)
# The names forbidden, one a line after the stop's text: what the seam's test
# probes (tests/platform).
set(MIRK_FORBIDDEN_LIST ${CMAKE_BINARY_DIR}/forbidden_headers.txt)
set(MIRK_FORBIDDEN_TEXT "#error \"platform header @HEADER@ in game code: only src/platform/ may include it\"")

# Where the families are installed (Debian's places).
set(MIRK_SDL2_HEADERS /usr/include/SDL2 CACHE PATH "The SDL2 header folder")
set(MIRK_MINGW_HEADERS /usr/share/mingw-w64/include CACHE PATH "The mingw-w64 header folder")
set(MIRK_EMSCRIPTEN_HEADERS /usr/share/emscripten/cache/sysroot/include CACHE PATH "Emscripten's header folder")
if(SDL2_INCLUDE_DIRS)
  list(GET SDL2_INCLUDE_DIRS 0 MIRK_SDL2_HEADERS)
endif()
# Emscripten's own folders and its ports' (under its header folder).
set(MIRK_EMSCRIPTEN_FAMILIES emscripten SDL SDL2 GL GLES GLES2 GLES3 EGL KHR AL GLFW X11 webgl webgpu)

# The folders the compiler searches for <...>, its own built-in ones too.
function(mirk_compiler_include_dirs out)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -E -v -x c++ /dev/null
                  OUTPUT_QUIET ERROR_VARIABLE said RESULT_VARIABLE failed)
  string(REGEX MATCH "#include <...> search starts here:\n(.*)\nEnd of search list" found "${said}")
  string(REPLACE "\n" ";" lines "${CMAKE_MATCH_1}")
  set(dirs "")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    string(REGEX REPLACE " \\(framework directory\\)$" "" line "${line}")
    if(IS_DIRECTORY "${line}")
      file(REAL_PATH "${line}" line)
      list(APPEND dirs "${line}")
    endif()
  endforeach()
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# The headers the compiler's C and C++ library reaches, as include names:
# the platform folders of a cross build hold its C library.
function(mirk_library_headers out)
  set(probe ${CMAKE_BINARY_DIR}/platform_seam_probe.cpp)
  set(text "")
  foreach(header algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
                 cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine
                 csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
                 exception execution filesystem format forward_list fstream functional future initializer_list
                 iomanip ios iosfwd iostream istream iterator latch limits list locale map memory
                 memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
                 scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept
                 stop_token streambuf string string_view syncstream system_error thread tuple type_traits
                 typeindex typeinfo unordered_map unordered_set utility valarray variant vector version)
    string(APPEND text "#if __has_include(<${header}>)\n#include <${header}>\n#endif\n")
  endforeach()
  file(WRITE ${probe} "${text}")
  get_directory_property(options DIRECTORY ${CMAKE_SOURCE_DIR} COMPILE_OPTIONS)
  # Options that hang on the configuration cannot be told apart here.
  list(FILTER options EXCLUDE REGEX "\\$<")
  separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${flags} ${options} -std=c++20 -M -x c++ ${probe}
                  OUTPUT_VARIABLE deps RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "platform seam: ${CMAKE_CXX_COMPILER} cannot list the headers of its own library")
  endif()
  string(REPLACE "\\\n" " " deps "${deps}")
  separate_arguments(deps UNIX_COMMAND "${deps}")
  set(names "")
  foreach(path ${deps})
    file(REAL_PATH ${path} path)
    foreach(dir ${MIRK_COMPILER_INCLUDE_DIRS} ${MIRK_MINGW_HEADERS} ${MIRK_EMSCRIPTEN_HEADERS})
      file(REAL_PATH ${dir} dir)
      string(FIND "${path}" "${dir}/" at)
      if(at EQUAL 0)
        file(RELATIVE_PATH name ${dir} ${path})
        list(APPEND names ${name})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# True in `out` when `name` is in one of the system's own folders.
function(mirk_in_system_folders name out)
  foreach(dir ${MIRK_COMPILER_INCLUDE_DIRS})
    if(EXISTS ${dir}/${name})
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Marks a library as game code: platform headers become errors in it.
function(mirk_game_library target)
  target_include_directories(${target} BEFORE PRIVATE ${MIRK_FORBIDDEN_DIR})
  set_property(GLOBAL APPEND PROPERTY MIRK_GAME_LIBRARIES ${target})
endfunction()

# Fails the configuration when a game library links, directly or through
# another library, anything but the game's own libraries, the thread
# library and the C++ runtime (the file seam's platform half may link its
# system libraries, as the backends do).
function(mirk_check_platform_free)
  get_property(game GLOBAL PROPERTY MIRK_GAME_LIBRARIES)
  foreach(target ${game})
    set(pending ${target})
    set(seen "")
    while(pending)
      list(POP_FRONT pending item)
      if(item IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${item})
      if(item MATCHES "^mirk_files_")
        continue()  # the file seam's platform half brings its platform's libraries
      endif()
      if(NOT TARGET ${item})
        message(FATAL_ERROR "${target} links ${item}: game libraries link no platform library")
      endif()
      get_target_property(imported ${item} IMPORTED)
      if(imported AND NOT item STREQUAL "Threads::Threads")
        message(FATAL_ERROR "${target} links ${item}: game libraries link no platform library")
      endif()
      get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
      if(links)
        foreach(link ${links})
          string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
          if(link MATCHES "^::@")
            continue()  # marks a link added from another folder, not a library
          endif()
          if(link MATCHES "^mirk_platform_")
            message(FATAL_ERROR "${target} links ${link}: game libraries link no platform library")
          endif()
          list(APPEND pending ${link})
        endforeach()
      endif()
    endwhile()
  endforeach()
endfunction()

# Writes the forbidden folder and checks the links; called once every game
# library is defined, with the build's compile options in force.
function(mirk_platform_seam)
  mirk_compiler_include_dirs(MIRK_COMPILER_INCLUDE_DIRS)
  set(forbidden ${MIRK_FIXED_PLATFORM_HEADERS})
  if(IS_DIRECTORY ${MIRK_SDL2_HEADERS})
    file(GLOB_RECURSE sdl RELATIVE ${MIRK_SDL2_HEADERS} ${MIRK_SDL2_HEADERS}/*.h)
    foreach(name ${sdl})
      list(APPEND forbidden ${name} SDL2/${name})
    endforeach()
  endif()
  if(IS_DIRECTORY ${MIRK_MINGW_HEADERS})
    file(GLOB_RECURSE win32 RELATIVE ${MIRK_MINGW_HEADERS} ${MIRK_MINGW_HEADERS}/*.h)
    foreach(name ${win32})
      if(NOT WIN32)
        mirk_in_system_folders(${name} system)
        if(system)
          continue()
        endif()
      endif()
      list(APPEND forbidden ${name})
    endforeach()
  endif()
  if(IS_DIRECTORY ${MIRK_EMSCRIPTEN_HEADERS})
    list(APPEND forbidden emscripten.h)
    foreach(family ${MIRK_EMSCRIPTEN_FAMILIES})
      file(GLOB_RECURSE members RELATIVE ${MIRK_EMSCRIPTEN_HEADERS} ${MIRK_EMSCRIPTEN_HEADERS}/${family}/*.h)
      list(APPEND forbidden ${members})
    endforeach()
  endif()
  mirk_library_headers(library)
  list(REMOVE_DUPLICATES forbidden)
  if(library)
    list(REMOVE_ITEM forbidden ${library})
  endif()
  list(SORT forbidden)

  # The folder is written anew only when the list changes (a name no longer
  # forbidden must not stay behind as a stop), so a build is not remade.
  string(REPLACE ";" "\n" listed "${forbidden}")
  set(listed "${MIRK_FORBIDDEN_TEXT}\n${listed}\n")
  set(old "")
  if(EXISTS ${MIRK_FORBIDDEN_LIST})
    file(READ ${MIRK_FORBIDDEN_LIST} old)
  endif()
  if(NOT old STREQUAL listed)
    file(REMOVE_RECURSE ${MIRK_FORBIDDEN_DIR})
    foreach(header ${forbidden})
      string(REPLACE "@HEADER@" "${header}" text "${MIRK_FORBIDDEN_TEXT}")
      file(WRITE ${MIRK_FORBIDDEN_DIR}/${header} "${text}\n")
    endforeach()
    file(WRITE ${MIRK_FORBIDDEN_LIST} "${listed}")
  endif()
  mirk_check_platform_free()
endfunction()
