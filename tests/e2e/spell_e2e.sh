#!/usr/bin/env bash
# The real windowed program under Xvfb: a new character casts LIGHT on the
# start cell. The effects line then shows "LGHT:" and the neighbour to the
# east, which holds a feature, gets its light mark.
# Usage: spell_e2e.sh GAME_DIR SCREENSHOT_PNG
set -u
. "$(dirname "$0")/lib.sh"
game_dir=$1
shot=$2

start_desktop
cd "$game_dir" || fail "no game folder $game_dir"
[ -f MEDIA/IMAGES/LIGHT/image.png ] || fail "no light picture in $game_dir/MEDIA"
SDL_AUDIODRIVER=dummy ./mirkholme-windowed 2>"$E2E_WORK/game.err" &
game=$!
E2E_PIDS+=($game)

find_window() { xdotool search --onlyvisible --name '^MIRKHOLME 1\.07$' | head -n1 | grep .; }
wait_for 20 find_window || fail "no window"
win=$(find_window)
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 1

press() {  # press KEY...: one key at a time, as a player types
  local key
  for key in "$@"; do
    xdotool key --window "$win" "$key" || fail "cannot type $key"
    sleep 0.4
  done
}

snap() { import -window "$win" "$1" || fail "no screenshot"; }

# Share of lit pixels in a region of a screenshot: snap_lit FILE WxH+X+Y
lit() { convert "$1" -crop "$2" +repage -colorspace Gray -threshold 5% -format '%[fx:mean]' info:; }

# Title: start a new character, keep the first roll, name it, and wait out
# the descent screen.
press s Return
press e l b a Return
sleep 4

snap "$E2E_WORK/before.png"
[ "$(identify -format '%wx%h' "$E2E_WORK/before.png")" = "640x480" ] || fail "the window is not 640x480"

# The start cell may hold a monster (the cast then goes to the fight menu)
# or offer its stairway (C answers it with "stay"); so cast until the tag
# shows, a few times at most.
cast=0
for attempt in 1 2 3 4; do
  press c 1 4
  sleep 4
  snap "$shot"
  if awk -v l="$(lit "$shot" 80x16+0+304)" 'BEGIN { exit !(l > 0.05) }'; then
    cast=1
    break
  fi
done
[ $cast -eq 1 ] || fail "no LGHT: tag on the effects line after casting"

# The mark on the east neighbour is the light picture itself, pixel for pixel.
convert "$shot" -crop 16x16+288+144 +repage "$E2E_WORK/mark.png"
diff=$(compare -metric AE "$E2E_WORK/mark.png" MEDIA/IMAGES/LIGHT/image.png null: 2>&1)
[ "${diff%% *}" = "0" ] || fail "no light mark east of the adventurer ($diff pixels differ)"

kill -0 $game 2>/dev/null || fail "the program ended"
echo "spell e2e passed: $shot"
