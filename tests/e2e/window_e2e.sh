#!/usr/bin/env bash
# The real windowed program under Xvfb and openbox: it shows its text,
# switches to full screen and back, suspends when minimised, resumes when
# restored, and ends with status 0 on the window manager's close request.
# The name prompt, a picture that holds still, must be on the screen again
# after each switch and after the restore: the game sends a frame only when
# it changes, so the window repaints itself from the last one.
# Usage: window_e2e.sh GAME_DIR OUT_DIR (the screenshots are OUT_DIR/window.png
# and window_restored.png)
set -u
. "$(dirname "$0")/lib.sh"
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
need_tools Xvfb xdotool xwd convert openbox wmctrl python3

start_desktop
prepare_game "$GAME_DIR"
MIRK_TRACE=1 start_game
wait_for "$E2E_STEP_SECONDS" at_least "$E2E_WORK/game.err" "display resumed" 1 || fail "the display never opened"

# Text on the dark title: some share of bright pixels.
bright_share() { convert "$LOGICAL" -colorspace Gray -threshold 50% -format '%[fx:mean]' info:; }
has_text() { awk -v b="$(bright_share)" 'BEGIN { exit !(b > 0.002) }'; }
wait_for "$E2E_STEP_SECONDS" eval 'shot && has_text' || fail "no text on screen (bright share $(bright_share))"
keep_shot window.png
size=$(xwininfo -id "$WID" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$size" = "640x480" ] || fail "window is $size, not 640x480 on a 1024x768 desktop"

# To the name prompt, which holds still.
press s
wait_for "$E2E_STEP_SECONDS" eval 'shot && text row0 | grep -q "^<RET> TO USE STATS$"' || fail "no stats after S"
press Return
prompt_shown() { shot && [ "$(text row0)" = "YOUR NAME,  NOBLE SIRE? |" ]; }
wait_for "$E2E_STEP_SECONDS" prompt_shown || fail "no name prompt"

# Alt+Enter switches to full screen and back; the game never sees it.
geometry() { xdotool getwindowgeometry "$WID" | awk '/Geometry/ { print $2 }'; }
geometry_is() { [ "$(geometry)" = "$1" ]; }
xdotool key --clearmodifiers alt+Return
wait_for "$E2E_STEP_SECONDS" at_least "$E2E_WORK/game.err" "presenting full screen" 1 || fail "Alt+Enter did not go full screen"
wait_for "$E2E_STEP_SECONDS" geometry_is 1024x768 || fail "full screen is $(geometry)"
wait_for "$E2E_STEP_SECONDS" prompt_shown || fail "the name prompt is not shown full screen"
xdotool key --clearmodifiers alt+Return
wait_for "$E2E_STEP_SECONDS" at_least "$E2E_WORK/game.err" "presenting in a window" 1 || fail "Alt+Enter did not go back"
wait_for "$E2E_STEP_SECONDS" geometry_is 640x480 || fail "the window came back as $(geometry)"
wait_for "$E2E_STEP_SECONDS" prompt_shown || fail "the name prompt is not shown in the window again"

xdotool windowminimize "$WID" || fail "cannot minimise"
wait_for "$E2E_STEP_SECONDS" at_least "$E2E_WORK/game.err" "display suspended" 1 || fail "no suspension after minimise"
game_running || fail "the program ended while minimised"

wmctrl -i -a "$WID" || xdotool windowactivate "$WID" || fail "cannot restore"
wait_for "$E2E_STEP_SECONDS" at_least "$E2E_WORK/game.err" "display resumed" 2 || fail "no resumption after restore"
wait_for "$E2E_STEP_SECONDS" prompt_shown || fail "the name prompt is not shown after the restore"
keep_shot window_restored.png

wmctrl -i -c "$WID" || fail "cannot ask the window to close"
wait_for "$E2E_STEP_SECONDS" eval '! game_running' || fail "the program did not end on the close request"
wait "$GAME"
status=$?
[ $status -eq 0 ] || fail "exit status $status"
echo "window test passed"
