#!/usr/bin/env bash
# Under a file size limit of 0 (`ulimit -f 0`) every write fails as on a full
# disk: the game starts, says once that it cannot record the run, leaves no
# empty recording behind, plays, refuses the save on screen, and ends with
# status 0 on the close request, instead of being killed at its first write.
# Usage: file_limit_e2e.sh GAME_DIR OUT_DIR
set -u
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/player.sh"
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
need_tools Xvfb xdotool xwd convert openbox wmctrl python3

start_desktop
prepare_game "$GAME_DIR"
# Standard error goes through a pipe: a file could not take a byte either.
(ulimit -f 0; run_game mirkholme-windowed) >/dev/null 2> >(cat >"$E2E_WORK/game.err") &
GAME=$!
E2E_PIDS+=($GAME)
await_window
wait_for "$E2E_START_SECONDS" eval 'shot && on_title' || fail "no title"
wait_for "$E2E_STEP_SECONDS" grep -q "recording stopped" "$E2E_WORK/game.err" || fail "the lost recording is not named"

save_hero HERO "$SAVE_DIR/HERO.svg" "HERO COULD NOT BE SAVED" || fail "the failed save is not said"
keep_shot file_limit.png

wmctrl -i -c "$WID" || fail "cannot ask the window to close"
wait_for "$E2E_STEP_SECONDS" eval '! game_running' || fail "the program did not end on the close request"
wait "$GAME"
status=$?
[ $status -eq 0 ] || fail "exit status $status"
[ "$(grep -c "recording stopped" "$E2E_WORK/game.err")" -eq 1 ] || fail "the lost recording is named more than once"
empty=$(find "$SAVE_DIR" -name '*.mrec' -size 0 | head -n1)
[ -z "$empty" ] || fail "an empty recording is left: $empty"
echo "file limit test passed"
