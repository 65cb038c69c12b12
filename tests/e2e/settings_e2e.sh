#!/usr/bin/env bash
# The settings page of the real windowed program: O on the title opens it,
# the south key chooses the scaling and RET changes it to fill, which the
# page shows at once; settings.ini on disk then holds it with the player's
# notes and lines kept. RET on north's row asks for a key and I becomes
# north's, written into a [keys] part of the file at once; Esc goes back to
# the title, a new hero of a fixed seed steps north with I, is saved, and
# Esc on the title ends the game. The run's recording holds the change
# where it was made, and mirkholme-replay plays it, on the game's own keys,
# to the same end (status 0, the hero one step north) without touching the
# file.
#
#   settings_e2e.sh GAME_DIR OUT_DIR (the screenshots are OUT_DIR/settings.png
#   and OUT_DIR/settings_key.png, the page asking for a key)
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
# Patient: no stay turn comes by itself, so the seed's path waits for the
# keys; typed ahead: a key that comes while a picture is held is taken after
# it, never lost.
cat >"$SETTINGS" <<'EOF'
# My settings: keep this note.
mute = true   # the neighbours sleep
favourite_colour = blue
scaling = whole
patient = true
type_ahead = true
EOF

# Seed 17: the first cell is quiet, and so is the one to its north.
start_game --seed 17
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
scaling = fill
patient = true
type_ahead = true"
[ "$(cat "$SETTINGS")" = "$want" ] || fail "settings.ini holds: $(cat "$SETTINGS")"

# Down to north's row, the first of the keys: each key moves the lit row.
for try in $(seq 40); do
  [ "$(text row25)" = "<RET> TO CHOOSE A KEY" ] && break
  before=$(cat "$SCREEN_TEXT")
  press Down
  wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(cat "$SCREEN_TEXT")" != "$before" ]' || fail "Down did not move on the page"
done
[ "$(text row25)" = "<RET> TO CHOOSE A KEY" ] || fail "no key row: $(text row25)"
press Return
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(text row25)" = "PRESS A KEY FOR NORTH" ]' || fail "RET did not ask for a key: $(text row25)"
keep_shot settings_key.png
press i
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(text row25)" = "IN FORCE, WRITTEN TO SETTINGS.INI" ]' || fail "I was not taken: $(text row25)"
[ "$(cat "$SETTINGS")" = "$want

[keys]
north = I, Up" ] || fail "settings.ini holds: $(cat "$SETTINGS")"
cp "$SETTINGS" "$E2E_WORK/settings.after"

press Escape
wait_for "$E2E_STEP_SECONDS" eval 'shot && on_title' || fail "Esc did not go back to the title"
game_running || fail "Esc on the page ended the game"

# I is north from the next step on.
new_hero KEYS
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(message 1)" = "->" ]' || fail "play did not wait for a command"
press_until "$E2E_STEP_SECONDS" 3 '[ "$(message 1)" = "->NORTH" ]' i || fail "I did not step north"
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(message 1)" = "->" ]' || fail "the step did not end"
press_until "$E2E_STEP_SECONDS" 3 '[ "$(last_message)" = "ARE YOU SURE?" ]' F1 || fail "F1 did not ask"
press y
wait_for "$E2E_STEP_SECONDS" eval 'shot && on_title' || fail "the save did not end on the title"
leave_game

recording=$(ls "$SAVE_DIR"/RECORDINGS/*.mrec 2>/dev/null | head -n1)
[ -n "$recording" ] || fail "no recording"
grep -qx "V 1 scaling = fill" "$recording" || fail "the recording does not hold the change"
# Keys are "K <ms> <code>" or "P <pause> <ms> <code>": I (73) once, as the
# page took it; the step north as the game's own W (87).
awk '($1 == "K" && $3 == 87) || ($1 == "P" && $4 == 87) { w++ } ($1 == "K" && $3 == 73) || ($1 == "P" && $4 == 73) { i++ }
     END { exit !(w >= 1 && i == 1) }' "$recording" || fail "the recording should hold I for the page and W for the step"
(run_game mirkholme-replay --headless "$recording") >"$E2E_WORK/replay.out" 2>&1 ||
  fail "the replay did not take the run's path: $(cat "$E2E_WORK/replay.out")"
grep -q '^position: 25 12 1' "$E2E_WORK/replay.out" || fail "the replay's hero is not one step north: $(cat "$E2E_WORK/replay.out")"
cmp -s "$SETTINGS" "$E2E_WORK/settings.after" || fail "the replay changed settings.ini"
echo "settings test passed: $(grep -c . "$recording") recorded lines, replayed to the same end"
