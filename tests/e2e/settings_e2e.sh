#!/usr/bin/env bash
# The settings page of the real windowed program: O on the title opens it,
# the south key chooses the scaling and RET changes it to fill, which the
# page shows at once; settings.ini on disk then holds it with the player's
# notes and lines kept; Esc goes back to the title and Esc there ends the
# game. The run's recording holds the change where it was made, and
# mirkholme-replay plays it to the same end (status 0) without touching the
# file.
#
#   settings_e2e.sh GAME_DIR OUT_DIR (the screenshot is OUT_DIR/settings.png)
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/player.sh"

need_tools Xvfb xdotool xwd convert openbox wmctrl python3 cmp

# The page's rows in both fonts: the chosen one is lit (inverted).
for row in 2 3 4; do TEXT_PLACES+=("lit$row=0,$((16 * row)),40,invert"); done

start_desktop
prepare_game "$GAME_DIR" mirkholme-windowed mirkholme-replay
SETTINGS="$XDG_CONFIG_HOME/mirkholme/settings.ini"
mkdir -p "$(dirname "$SETTINGS")"
cat >"$SETTINGS" <<'EOF'
# My settings: keep this note.
mute = true   # the neighbours sleep
favourite_colour = blue
scaling = whole
EOF

start_game
wait_for "$E2E_START_SECONDS" eval 'shot && on_title' || fail "no title menu"
press_until "$E2E_STEP_SECONDS" 3 '[ "$(text row0)" = "SETTINGS" ]' o || fail "O did not open the settings page"
chosen() { text "lit$1" | tr "'" ' ' | grep -qE "^ $2 +$3$"; }
wait_for "$E2E_STEP_SECONDS" eval "shot && chosen 2 START PROGRAM" || fail "the first row is not chosen"
text row7 | grep -qE '^ MUTE +ON$' || fail "the page does not show mute as the file has it: $(text row7)"
press Down
wait_for "$E2E_STEP_SECONDS" eval "shot && chosen 3 SCALING WHOLE" || fail "the south key did not choose the scaling"
press Return
wait_for "$E2E_STEP_SECONDS" eval 'shot && chosen 3 SCALING FILL && [ "$(text row25)" = "IN FORCE, WRITTEN TO SETTINGS.INI" ]' ||
  fail "RET did not change the scaling"
keep_shot settings.png

want="# My settings: keep this note.
mute = true   # the neighbours sleep
favourite_colour = blue
scaling = fill"
[ "$(cat "$SETTINGS")" = "$want" ] || fail "settings.ini holds: $(cat "$SETTINGS")"
cp "$SETTINGS" "$E2E_WORK/settings.after"

press Escape
wait_for "$E2E_STEP_SECONDS" eval 'shot && on_title' || fail "Esc did not go back to the title"
game_running || fail "Esc on the page ended the game"
leave_game

recording=$(ls "$SAVE_DIR"/RECORDINGS/*.mrec 2>/dev/null | head -n1)
[ -n "$recording" ] || fail "no recording"
grep -qx "V 1 scaling = fill" "$recording" || fail "the recording does not hold the change"
(run_game mirkholme-replay --headless "$recording") >"$E2E_WORK/replay.out" 2>&1 ||
  fail "the replay did not take the run's path: $(cat "$E2E_WORK/replay.out")"
cmp -s "$SETTINGS" "$E2E_WORK/settings.after" || fail "the replay changed settings.ini"
echo "settings test passed: $(grep -c . "$recording") recorded lines, replayed to the same end"
