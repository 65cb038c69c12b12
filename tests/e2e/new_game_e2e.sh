#!/usr/bin/env bash
# A new game on the real screen: the windowed game under Xvfb, typed at with
# xdotool. The title with its menu, S, RET on the first roll, a name, RET, and
# the play screen: the view at the start cell, the status panel with the name,
# "DUNGEON LEVEL 1" in the inverted font, and the message window. Both
# screens are kept as pictures (new_game_title.png, new_game_play.png).
#
#   new_game_e2e.sh GAME_DIR OUT_DIR
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"
need_tools Xvfb xdotool import convert identify openbox wmctrl python3

start_desktop
prepare_game "$GAME_DIR"
start_game

# The title: the picture above and below the menu band, the three menu lines.
title_shown() {
  shot && lit 0 0 640 200 && lit 0 210 280 12 && lit 40 226 380 12 && lit 40 242 300 12
}
wait_for "$E2E_START_SECONDS" title_shown || fail "the title menu was not shown"
keep_shot new_game_title.png

# S: the stats on a black screen, seven lines at the top left, after the
# title's hold.
stats_shown() {
  shot && [ "$(text row0)" = "<RET> TO USE STATS" ] && text row1 | grep -qE '^STR [0-9]+$' &&
    text row6 | grep -qE '^CHR [0-9]+$' && ! lit 0 130 640 340
}
press s
wait_for "$E2E_STEP_SECONDS" stats_shown || fail "the stats were not shown"

press Return
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(text row0)" = "YOUR NAME,  NOBLE SIRE? |" ]' || fail "no name prompt"
# Typed in one go: the game takes one letter a frame.
press h e r o
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(text row0)" = "YOUR NAME,  NOBLE SIRE? HERO|" ]' || fail "the name was not typed"
press Return

# Play after the descent: the status panel with the four letters of the name
# and nothing after them, the level line in light cells, the view's walls
# and the arrival's words in the message window.
play_shown() {
  shot && [ "$(text panel0)" = "HERO    LVL 1" ] && [ "$(text level)" = "DUNGEON'LEVEL'1" ] &&
    [ -n "$(message 1)" ] && lit 48 96 16 96
}
wait_for "$E2E_STEP_SECONDS" play_shown || fail "the play screen was not shown"
keep_shot new_game_play.png
lit 48 96 16 96 || fail "no wall west of the start cell"       # solid wall, column 3, rows 6..11
lit 144 192 96 16 || fail "no wall south of the start cell"    # solid wall, row 12
lit 336 224 16 48 || fail "no door east of the cell below"     # door, column 21, rows 14..16
lit 72 24 64 64 && fail "the north-west cell is not empty"
lit 0 322 640 12 || fail "the message window is empty"
game_running || fail "the game ended"
echo "new_game_e2e: title, stats, name and play screen shown ($(message 1))"
