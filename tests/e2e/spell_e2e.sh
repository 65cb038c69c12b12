#!/usr/bin/env bash
# The real windowed program under Xvfb: a new character casts LIGHT on the
# start cell. The effects line then shows "LGHT:" and the neighbour to the
# east, which holds a feature, gets its light mark.
# Usage: spell_e2e.sh GAME_DIR OUT_DIR (the screenshot is OUT_DIR/spell_light.png)
set -u
. "$(dirname "$0")/lib.sh"
game_dir=${1:?game folder}
mkdir -p "${2:?folder for the screenshot}"
shot=$(cd "$2" && pwd)/spell_light.png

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

# press KEY...: one key at a time, each after the game's pause for the one
# before (a key typed during a pause replaces the one still waiting).
press() {
  local key
  for key in "$@"; do
    xdotool key --window "$win" "$key" || fail "cannot type $key"
    sleep "${PRESS_GAP:-0.4}"
  done
}

snap() { import -window "$win" "$1" || fail "no screenshot"; }

# Share of lit pixels in a region of a screenshot: snap_lit FILE WxH+X+Y
lit() { convert "$1" -crop "$2" +repage -colorspace Gray -threshold 5% -format '%[fx:mean]' info:; }

# Waits until the picture holds still: the game is waiting for a key, not
# in the middle of a timed scene (keys typed then would be lost).
wait_quiet() {
  local i
  for i in $(seq 12); do
    snap "$E2E_WORK/q1.png"
    sleep 0.5
    snap "$E2E_WORK/q2.png"
    [ "$(compare -metric AE "$E2E_WORK/q1.png" "$E2E_WORK/q2.png" null: 2>&1)" = "0" ] && return 0
  done
  return 0
}

# From the title: start a new character, keep the first roll, name it, and
# wait out the descent screen.
new_character() {
  press s
  sleep 1.5
  press Return
  sleep 1.5
  press e l b a Return
  sleep 3
}

# Arrival on the start cell may bring a monster (the cast then goes through
# the fight menu) or a question. A digit first: it leaves the stairway, an
# unnoticed monster or a find behind, gives an unfinished cast up at the
# level question or finishes it at the number question. A weak new
# character may also die in a fight meanwhile: then try again with another.
cast=0
for life in 1 2 3; do
  new_character
  snap "$E2E_WORK/play.png"
  [ "$(identify -format '%wx%h' "$E2E_WORK/play.png")" = "640x480" ] || fail "the window is not 640x480"
  for attempt in 1 2 3 4; do
    wait_quiet
    PRESS_GAP=1.0 press 4 c 1 4
    sleep 2.5
    snap "$shot"
    if awk -v l="$(lit "$shot" 80x16+0+304)" 'BEGIN { exit !(l > 0.05) }'; then
      cast=1
      break 2
    fi
    # The level line under the status panel is gone on the death screen
    # (whose text runs across the panel's place).
    if awk -v l="$(lit "$shot" 272x16+368+454)" 'BEGIN { exit !(l < 0.01) }'; then
      sleep 2
      press y
      sleep 1.5
      break
    fi
  done
done
[ $cast -eq 1 ] || fail "no LGHT: tag on the effects line after casting"

# The mark on the east neighbour is the light picture itself, pixel for pixel.
convert "$shot" -crop 16x16+288+144 +repage "$E2E_WORK/mark.png"
diff=$(compare -metric AE "$E2E_WORK/mark.png" MEDIA/IMAGES/LIGHT/image.png null: 2>&1)
[ "${diff%% *}" = "0" ] || fail "no light mark east of the adventurer ($diff pixels differ)"

kill -0 $game 2>/dev/null || fail "the program ended"
echo "spell e2e passed: $shot"
