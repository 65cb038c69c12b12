#!/usr/bin/env bash
# Keys the player chose, on the real screen: a settings file moves north to
# I. A new hero of a fixed seed steps north with I ("->NORTH"), the help
# picture shows I for north, the hero is saved (F1, Y) and the game left
# with Esc. The run's recording holds the game's own key, W, never I, and
# plays back headless, on the game's own keys, to the end the run wrote.
# The help picture is kept as keys_e2e_help.png.
#
#   keys_e2e.sh GAME_DIR OUT_DIR
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"
need_tools Xvfb xdotool xwd convert openbox wmctrl python3 cmp

# Patient: no stay turn comes by itself, so the fixed seed's path waits for
# the keys below however busy the machine is; typed ahead: a key that comes
# while the game holds a picture is taken after it, never lost.
mkdir -p "$XDG_CONFIG_HOME/mirkholme"
cat >"$XDG_CONFIG_HOME/mirkholme/settings.ini" <<'EOF'
patient = true
type_ahead = true
[keys]
north = I
EOF

start_desktop
prepare_game "$GAME_DIR" mirkholme-windowed mirkholme-replay
# Seed 17: the first cell is quiet, and so is the one to its north.
start_game --seed 17
grep -q 'north' "$E2E_WORK/game.err" && fail "the [keys] line was refused: $(cat "$E2E_WORK/game.err")"
new_hero KEYS
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(message 1)" = "->" ]' || fail "play did not wait for a command"

press_until "$E2E_STEP_SECONDS" 3 '[ "$(message 1)" = "->NORTH" ]' i || fail "I did not step north"
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(message 1)" = "->" ]' || fail "the step did not end"

# The help picture names I for north (the screen's text cells do not fall
# on its lines: it is kept to be looked at).
press_until "$E2E_STEP_SECONDS" 3 'last_message | grep -q "HIT ANY KEY TO CONTINUE"' h || fail "no help picture"
keep_shot keys_e2e_help.png
press_until "$E2E_STEP_SECONDS" 3 '[ "$(message 1)" = "->" ]' space || fail "the help picture did not leave"
press_until "$E2E_STEP_SECONDS" 3 '[ "$(last_message)" = "ARE YOU SURE?" ]' F1 || fail "F1 did not ask"
press y
wait_for "$E2E_STEP_SECONDS" eval 'shot && on_title' || fail "the save did not end on the title"
[ -f "$SAVE_DIR/KEYS.svg" ] || fail "no KEYS.svg"
press Escape
wait_for "$E2E_STEP_SECONDS" eval '! game_running' || fail "Esc on the title did not end the game"

REC=$(ls "$SAVE_DIR"/RECORDINGS/*.mrec 2>/dev/null | head -n1)
[ -n "$REC" ] || fail "no recording"
# Keys are "K <ms> <code>" or "P <pause> <ms> <code>": W (87) is there, I (73) never.
awk '($1 == "K" && $3 == 87) || ($1 == "P" && $4 == 87) { w = 1 } ($1 == "K" && $3 == 73) || ($1 == "P" && $4 == 73) { i = 1 }
     END { exit !(w && !i) }' "$REC" || fail "the recording should hold W for the step, not I"
(run_game mirkholme-replay --headless "$REC") >"$E2E_WORK/replay.out" 2>"$E2E_WORK/replay.err" ||
  fail "the replay did not end where the run ended: $(cat "$E2E_WORK/replay.err")"
grep -q '^position: 25 12 1' "$E2E_WORK/replay.out" || fail "the replay's hero is not one step north: $(cat "$E2E_WORK/replay.out")"
echo "keys_e2e: I stepped north, the recording holds W and replays to the same end on the game's own keys"
