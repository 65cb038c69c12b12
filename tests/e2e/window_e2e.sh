#!/usr/bin/env bash
# The real windowed program under Xvfb and openbox: it shows its text,
# suspends when minimised, resumes when restored, and ends with status 0 on
# the window manager's close request.
# Usage: window_e2e.sh GAME_DIR OUT_DIR (the screenshot is OUT_DIR/window.png)
set -u
. "$(dirname "$0")/lib.sh"
game_dir=${1:?game folder}
mkdir -p "${2:?folder for the screenshot}"
shot=$(cd "$2" && pwd)/window.png

start_desktop
cd "$game_dir" || fail "no game folder $game_dir"
MIRK_TRACE=1 SDL_AUDIODRIVER=dummy ./mirkholme-windowed 2>"$E2E_WORK/game.err" &
game=$!
E2E_PIDS+=($game)

find_window() { xdotool search --onlyvisible --name '^MIRKHOLME 1\.07$' | head -n1 | grep .; }
wait_for 20 find_window || fail "no window"
win=$(find_window)
wait_for 10 at_least "$E2E_WORK/game.err" "display resumed" 1 || fail "the display never opened"
sleep 1  # some frames

import -window "$win" "$shot" || fail "no screenshot"
size=$(identify -format '%wx%h' "$shot")
[ "$size" = "640x480" ] || fail "window is $size, not 640x480 on a 1024x768 desktop"
# Text on the dark screen: some share of bright pixels.
bright=$(convert "$shot" -colorspace Gray -threshold 50% -format '%[fx:mean]' info:)
awk -v b="$bright" 'BEGIN { exit !(b > 0.002) }' || fail "no text on screen (bright share $bright)"

# Alt+Enter switches to full screen and back; the game never sees it.
geometry() { xdotool getwindowgeometry "$win" | awk '/Geometry/ { print $2 }'; }
geometry_is() { [ "$(geometry)" = "$1" ]; }
wmctrl -i -a "$win" || true  # keys go to the focused window
sleep 0.3
xdotool key --clearmodifiers alt+Return
wait_for 10 at_least "$E2E_WORK/game.err" "presenting full screen" 1 || fail "Alt+Enter did not go full screen"
wait_for 5 geometry_is 1024x768 || fail "full screen is $(geometry)"
xdotool key --clearmodifiers alt+Return
wait_for 10 at_least "$E2E_WORK/game.err" "presenting in a window" 1 || fail "Alt+Enter did not go back"
wait_for 5 geometry_is 640x480 || fail "the window came back as $(geometry)"

xdotool windowminimize "$win" || fail "cannot minimise"
wait_for 10 at_least "$E2E_WORK/game.err" "display suspended" 1 || fail "no suspension after minimise"
kill -0 $game 2>/dev/null || fail "the program ended while minimised"

wmctrl -i -a "$win" || xdotool windowactivate "$win" || fail "cannot restore"
wait_for 10 at_least "$E2E_WORK/game.err" "display resumed" 2 || fail "no resumption after restore"
sleep 0.5

wmctrl -i -c "$win" || fail "cannot ask the window to close"
for _ in $(seq 100); do
  kill -0 $game 2>/dev/null || break
  sleep 0.1
done
kill -0 $game 2>/dev/null && fail "the program did not end on the close request"
wait $game
status=$?
[ $status -eq 0 ] || fail "exit status $status"
echo "window test passed"
