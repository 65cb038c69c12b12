#!/bin/sh
# Probes the platform seam: one file includes every forbidden header (the
# list the build wrote) and every header of the SDL2 and Emscripten folders
# installed here, and is compiled with a game library's include folders;
# each must stop the build with the seam's own words.
#   seam_probe.sh LIST SDL2-FOLDER EMSCRIPTEN-FOLDER COMPILER [FLAG...]
set -u
list=$1 sdl=$2 emscripten=$3
shift 3
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

tail -n +2 "$list" > "$work/names"
if [ -d "$sdl" ]; then
  (cd "$sdl" && find . -name '*.h' | sed 's|^\./||') | while read -r h; do printf '%s\nSDL2/%s\n' "$h" "$h"; done >> "$work/names"
fi
if [ -d "$emscripten/emscripten" ]; then
  (cd "$emscripten" && find emscripten -name '*.h') >> "$work/names"
fi
# The holes once open in game code, whatever is installed.
printf '%s\n' SDL2/SDL_render.h SDL2/SDL_keycode.h SDL2/SDL_timer.h windows.h emscripten/html5.h >> "$work/names"
sort -u "$work/names" > "$work/wanted"
sed 's|.*|#include <&>|' "$work/wanted" > "$work/probe.cpp"

"$@" -fsyntax-only -x c++ "$work/probe.cpp" > "$work/out" 2>&1
sed -n 's|.*platform header \([^ ]*\) in game code.*|\1|p' "$work/out" | sort -u > "$work/refused"
missing=$(comm -23 "$work/wanted" "$work/refused")
if [ -n "$missing" ]; then
  echo "these platform headers compile in game code:"
  echo "$missing" | head -40
  exit 1
fi
echo "$(wc -l < "$work/wanted") platform headers refused in game code"
