# The platform seam, enforced by the build.
#
# Game code (the kit in src/shell and the game in rules, view, play, flow)
# sees no platform header: each is given an include folder, searched before
# the system's, where every platform header is a file that stops the build
# with an #error. Only src/platform/ includes them.
# The same code also links no platform library: mirk_check_platform_free
# fails the configuration when one appears in a game library's links.

set(MIRK_FORBIDDEN_HEADERS
    SDL.h SDL_image.h SDL_mixer.h SDL_video.h SDL_events.h SDL_audio.h SDL_syswm.h
    SDL2/SDL.h SDL2/SDL_image.h SDL2/SDL_mixer.h
    windows.h Windows.h winbase.h windef.h winuser.h wingdi.h windowsx.h winnls.h mmsystem.h mmreg.h
    msacm.h wincodec.h objbase.h shlobj.h shellapi.h xaudio2.h mfapi.h
    emscripten.h emscripten/emscripten.h emscripten/html5.h)
set(MIRK_FORBIDDEN_DIR ${CMAKE_BINARY_DIR}/forbidden_headers)
foreach(header ${MIRK_FORBIDDEN_HEADERS})
  set(text "#error \"platform header ${header} in game code: only src/platform/ may include it\"\n")
  if(EXISTS ${MIRK_FORBIDDEN_DIR}/${header})
    file(READ ${MIRK_FORBIDDEN_DIR}/${header} old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${MIRK_FORBIDDEN_DIR}/${header} "${text}")
  endif()
endforeach()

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
