#!/usr/bin/env bash
# A game started full screen is full screen: mirkholme, and
# mirkholme-windowed --fullscreen (the menu entry's "full screen" action),
# each on a 1920x1080 screen under openbox and on one without a window
# manager. The window covers the screen from its corner, the whole title
# picture is in it (its menu lines, the picture lit to its right and bottom
# edges), and it takes keys: S shows the stats. Under openbox F11
# then gives a window that is smaller than the screen. The pictures are
# fullscreen_<program>_<desktop>.png.
#
#   fullscreen_e2e.sh GAME_DIR OUT_DIR
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"
need_tools Xvfb xdotool xwd xwininfo convert openbox wmctrl python3
E2E_SCREEN=1920x1080x24

prepare_game "$GAME_DIR" mirkholme mirkholme-windowed

# The window's place and size: "X Y WxH".
placement() {
  xwininfo -id "$WID" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                             /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w "x" h }'
}
covers_screen() { [ "$(placement)" = "0 0 1920x1080" ]; }
# The whole title: the picture and its menu lines, to its far edges.
whole_title() { shot && on_title && lit 600 0 40 200 && lit 0 440 640 40 && lit 560 440 80 40; }

cases=0
for desktop in openbox bare; do
  for program in mirkholme "mirkholme-windowed --fullscreen"; do
    name="${program%% *}_$desktop"
    if [ "$desktop" = bare ]; then start_desktop --bare; else start_desktop; fi
    # shellcheck disable=SC2086
    (run_game $program) >"$E2E_WORK/game.out" 2>"$E2E_WORK/game.err" &
    GAME=$!
    E2E_PIDS+=($GAME)
    await_window "$program"
    wait_for "$E2E_START_SECONDS" covers_screen || fail "$program ($desktop): the window is at $(placement), not the whole screen"
    wait_for "$E2E_START_SECONDS" whole_title || fail "$program ($desktop): the title is not whole on the screen"
    keep_shot "fullscreen_$name.png"
    xwd -root -silent | convert xwd:- "$OUT_DIR/fullscreen_${name}_screen.png" 2>/dev/null
    press s
    wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(text row0)" = "<RET> TO USE STATS" ]' || fail "$program ($desktop): S was not taken"
    if [ "$desktop" = openbox ]; then
      press F11
      smaller() { ! covers_screen && [ "$(placement | cut -d' ' -f3)" != 1920x1080 ]; }
      wait_for "$E2E_STEP_SECONDS" smaller || fail "$program ($desktop): F11 did not leave full screen ($(placement))"
    fi
    kill "$GAME" 2>/dev/null
    wait "$GAME" 2>/dev/null
    stop_desktop
    cases=$((cases + 1))
    echo "fullscreen_e2e: $program on $desktop covers the screen with the whole title"
  done
done
[ $cases -eq 4 ] || fail "$cases of 4 cases ran"
