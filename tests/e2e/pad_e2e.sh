#!/usr/bin/env bash
# A game played with a pad alone, on the real screen: the game's own
# program built with a virtual SDL game controller (mirkholme-padtest, the
# test's program only), its buttons pressed from a script. With the pad
# there, its choices stand in a panel beside the picture. START on the title
# by A, the stats kept by A, a name on the letter grid, the first level of a
# fixed seed; a step north with the stick, the help picture answered by a
# choice; Start saves, YES is chosen, and the title comes back with the
# hero's file written. Without the pad the panel goes and the picture is
# the game's alone. Screenshots: pad_e2e_title.png, pad_e2e_grid.png,
# pad_e2e_play.png, pad_e2e_help.png, pad_e2e_question.png,
# pad_e2e_unplugged.png.
#
#   pad_e2e.sh GAME_DIR OUT_DIR PADTEST_PROGRAM
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
PADTEST=${3:?the test program with the virtual pad}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"
need_tools Xvfb xdotool xwd convert openbox wmctrl python3

# The picture and the panel: 840 logical pixels across. The panel's lines
# from x 648, each on a row of cells.
export MIRK_SCREEN_WIDTH=840
for _row in $(seq 0 29); do TEXT_PLACES+=("pad$_row=648,$((16 * _row)),12,plain"); done
panel() { local n; for n in $(seq 0 29); do text "pad$n"; done | grep -v '^$' | sed 's/^ //'; }
# The choice the pad is on: what follows the marker (its letters lit), up
# to the next cell of a grid.
chosen() { panel | grep -o '>.*' | cut -c2- | sed 's/   .*//'; }

mkdir -p "$XDG_CONFIG_HOME/mirkholme"
printf 'patient = true\n' >"$XDG_CONFIG_HOME/mirkholme/settings.ini"
SCRIPT="$E2E_WORK/pad.txt"
: >"$SCRIPT"
pad() { echo "$*" >>"$SCRIPT"; }
# pad_until SECONDS TRIES CONDITION PRESS...: as press_until, with the pad:
# a press while the game holds a picture is lost, as a key is.
pad_until() {
  local seconds=$1 tries=$2 condition=$3 try; shift 3
  for try in $(seq "$tries"); do
    pad "$@"
    wait_for "$seconds" eval "shot && $condition" && return 0
  done
  return 1
}

# The virtual pad is the test program's alone: no game program a player
# gets holds its option, and each refuses it.
for program in mirkholme mirkholme-windowed; do
  [ -x "$GAME_DIR/$program" ] || continue
  grep -q -a -- '--pad-script' "$GAME_DIR/$program" && fail "$program holds the test's pad option"
  "$GAME_DIR/$program" --pad-script x --help >/dev/null 2>&1 && fail "$program takes the test's pad option"
done

start_desktop
prepare_game "$GAME_DIR"
cp "$PADTEST" "$GAME_COPY/mirkholme-padtest"
(run_game mirkholme-padtest --seed 17 --pad-script "$SCRIPT") >"$E2E_WORK/game.out" 2>"$E2E_WORK/game.err" &
GAME=$!
E2E_PIDS+=($GAME)
await_window mirkholme-padtest
wait_for "$E2E_STEP_SECONDS" eval 'shot && on_title && [ "$(chosen)" = "start" ]' || fail "no title with the pad's choices"
panel | grep -qx 'READ' || fail "the title's second choice is not READ"
keep_shot pad_e2e_title.png

pad press A
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(text row0)" = "<RET> TO USE STATS" ] && [ "$(chosen)" = "use stats" ]' ||
  fail "A did not start a new character"
pad press A
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(text row0)" = "YOUR NAME,  NOBLE SIRE? |" ] && [ "$(chosen)" = "a" ]' ||
  fail "A did not keep the stats, or no letter grid"
# P: five rows down; A: five up; D: one down; then OK with Start.
for move in DOWN DOWN DOWN DOWN DOWN; do pad press $move; done
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(chosen)" = "p" ]' || fail "the grid did not come down to P"
pad press A
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(text row0)" = "YOUR NAME,  NOBLE SIRE? P|" ]' || fail "A did not type P"
for move in UP UP UP UP UP A DOWN A; do pad press $move; done
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(text row0)" = "YOUR NAME,  NOBLE SIRE? PAD|" ]' || fail "the name is not PAD"
keep_shot pad_e2e_grid.png
pad press START
wait_for "$E2E_STEP_SECONDS" eval 'shot && in_play PAD && [ "$(message 1)" = "->" ]' || fail "PAD did not reach play"
panel | grep -qx 'a   STAY' || fail "the panel does not show the pad's commands"
keep_shot pad_e2e_play.png

# The stick north, as the d-pad: a step.
pad_until "$E2E_STEP_SECONDS" 3 '[ "$(message 1)" = "->NORTH" ]' stick 0 -30000 || fail "the stick did not step north"
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(message 1)" = "->" ]' || fail "the step did not end"

# Y: the help picture, a question; its choice CONTINUE answers it.
pad_until "$E2E_STEP_SECONDS" 3 'last_message | grep -q "HIT ANY KEY TO CONTINUE" && [ "$(chosen)" = "continue" ]' press Y ||
  fail "Y did not show the help picture with its choice"
keep_shot pad_e2e_help.png
pad_until "$E2E_STEP_SECONDS" 3 '[ "$(message 1)" = "->" ] && ! last_message | grep -q CONTINUE' press A ||
  fail "the choice did not leave the help picture"

# Start saves: "ARE YOU SURE?" with YES and NO; YES.
pad_until "$E2E_STEP_SECONDS" 3 '[ "$(last_message)" = "ARE YOU SURE?" ] && [ "$(chosen)" = "yes" ]' press START ||
  fail "Start did not ask to save"
panel | grep -qx 'NO' || fail "the save question's choices are not YES and NO"
keep_shot pad_e2e_question.png
pad press A
wait_for "$E2E_STEP_SECONDS" eval 'shot && on_title' || fail "YES did not save and go back to the title"
[ -f "$SAVE_DIR/PAD.svg" ] || fail "no PAD.svg"

# The pad goes: so does the panel, and the window is the picture's alone
# again, 4 by 3.
pad unplug
export MIRK_SCREEN_WIDTH=640
four_by_three() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$WID" | grep -E '^(WIDTH|HEIGHT)=')"
  [ $((WIDTH * 3)) -eq $((HEIGHT * 4)) ]
}
wait_for "$E2E_STEP_SECONDS" eval 'four_by_three && shot && on_title' || fail "the panel stayed without the pad"
keep_shot pad_e2e_unplugged.png
game_running || fail "the game ended"
echo "pad_e2e: a hero rolled, named and saved by pad alone, a question answered by a choice"
