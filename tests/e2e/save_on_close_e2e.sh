#!/usr/bin/env bash
# Closing the window with save_on_close = true, on the real screen: the
# windowed game under Xvfb, closed through the window manager as a player's
# close box would. In a quiet cell after a step the close saves the hero
# there and the game ends; in a fight the game goes on with the fight, and
# saves and ends only once it is over.
#
#   save_on_close_e2e.sh GAME_DIR OUT_DIR
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"
need_tools Xvfb xdotool xwd convert openbox wmctrl python3

start_desktop
prepare_game "$GAME_DIR"
mkdir -p "$XDG_CONFIG_HOME/mirkholme"
printf '%s\n' "patient = true" "type_ahead = true" "save_on_close = true" >"$XDG_CONFIG_HOME/mirkholme/settings.ini"
store_hero CLOSER 30 20 1 "18 18 18 18 18 18 30000 30000 40 40 0 0 0 1" ""

# The cell the character file holds.
stored_cell() {
  python3 - "$SAVE_DIR/CLOSER.svg" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
n = struct.unpack("<i", data[:4])[0]
print(*struct.unpack("<3i", data[4 + n + 14 * 4:4 + n + 17 * 4]))
PY
}
# The experience the character file holds.
stored_experience() {
  python3 - "$SAVE_DIR/CLOSER.svg" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
n = struct.unpack("<i", data[:4])[0]
print(struct.unpack("<i", data[4 + n + 10 * 4:4 + n + 11 * 4])[0])
PY
}
close_window() { wmctrl -i -c "$WID"; }

# A quiet cell, a step away from where the hero was stored.
start_game --seed 31
read_hero CLOSER
settle_play
moved=""
for key in d x a w; do
  press "$key"
  wait_for "$E2E_STEP_SECONDS" eval 'shot && message 1 | grep -qE "^->(NORTH|SOUTH|EAST|WEST|NO)$"' || fail "the step $key was not answered"
  if message 1 | grep -qE "^->(NORTH|SOUTH|EAST|WEST)$"; then moved=$key; break; fi
  settle_play
done
[ -n "$moved" ] || fail "no step could be taken"
settle_play
before=$(stored_cell)
close_window
wait_for "$E2E_STEP_SECONDS" eval '! game_running' || fail "the close did not end the game"
after=$(stored_cell)
[ "$before" = "30 20 1" ] || fail "the stored hero was not where he was put: $before"
[ "$after" != "$before" ] || fail "the close did not save the hero where he stood ($after)"
echo "save_on_close_e2e: a quiet close saved the hero on $after and ended"

# A fight: the close waits while the fight goes on, then saves and ends.
experience=$(stored_experience)
start_game --seed 32
read_hero CLOSER
fights=0
for turn in $(seq 40); do
  settle_play fight
  fight_asked && break
  for key in d x a w; do press "$key"; wait_for "$E2E_STEP_SECONDS" eval 'shot && ! quiet_play' && break; done
done
fight_asked || fail "no fight came"
keep_shot save_on_close_e2e_fight.png
close_window
# The game is still there, and so is the fight: it takes blow after blow
# until it is over (what the cell offers after it is left); then the game
# saves and ends by itself.
for blow in $(seq 100); do
  game_running || break
  wait_for "$E2E_STEP_SECONDS" eval '! game_running || { shot && asks_key; }' || continue
  game_running || break
  before=$(last_message)
  if fight_asked; then press f; fights=$((fights + 1)); else press n; fi
  wait_for "$E2E_STEP_SECONDS" eval '! game_running || { shot && [ "$(last_message)" != "$before" ]; }'
done
[ $fights -gt 0 ] || fail "the close ended the fight"
wait_for "$E2E_STEP_SECONDS" eval '! game_running' || fail "the game did not end once the fight was over"
[ "$(stored_experience)" -gt "$experience" ] || fail "the hero was not saved after the fight (experience $(stored_experience))"
echo "save_on_close_e2e: the fight went on for $fights blows after the close; then the hero was saved with $(stored_experience) experience (was $experience)"
