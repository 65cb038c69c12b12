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

for tool in Xvfb xdotool import convert identify openbox; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
[ -x "$GAME_DIR/mirkholme-windowed" ] || fail "no game in $GAME_DIR"
[ -f "$GAME_DIR/MEDIA/FONTS/invert.png" ] || fail "the game folder has no media"

press() { xdotool key --clearmodifiers "$@"; }
SHOT="$E2E_WORK/shot.png"
above() { awk -v v="$(brightness "$1" "$2" "$3" "$4")" -v t="$5" 'BEGIN { exit !(v > t) }'; }
lit() { above "$@" 0.02; }
dark() { ! lit "$@"; }

start_desktop
mkdir -p "$E2E_WORK/game/SAVE"
cp -r "$GAME_DIR/mirkholme-windowed" "$GAME_DIR/MEDIA" "$E2E_WORK/game/"
(cd "$E2E_WORK/game" && SDL_AUDIODRIVER=dummy exec ./mirkholme-windowed) >"$E2E_WORK/game.out" 2>"$E2E_WORK/game.err" &
GAME=$!
E2E_PIDS+=($GAME)
wait_for 15 xdotool search --onlyvisible --name "MIRKHOLME 1.07" || fail "no game window"
WID=$(xdotool search --onlyvisible --name "MIRKHOLME 1.07" | head -n1)
xdotool windowactivate --sync "$WID" >/dev/null 2>&1 || true

# The title: the picture above and below the menu band, the three menu lines.
title_shown() {
  shot && measure && lit 0 0 640 200 && lit 0 210 280 12 && lit 40 226 380 12 && lit 40 242 300 12
}
wait_for 15 title_shown || fail "the title menu was not shown"
cp "$E2E_WORK/shot.png" "$OUT_DIR/new_game_title.png"

# S: the stats on a black screen, seven lines at the top left.
press s
stats_shown() { shot && lit 0 2 280 12 && lit 0 98 80 12 && dark 0 130 640 340; }
wait_for 10 stats_shown || fail "the stats were not shown"

press Return
name_prompt() { shot && lit 0 2 360 12 && dark 0 20 640 80; }
wait_for 10 name_prompt || fail "no name prompt"
for letter in h e r o; do press "$letter"; sleep 0.15; done
press Return

# Play: the status panel with the four letters of the name and nothing after
# them, the level line in light cells, the view's walls, the message window.
play_shown() {
  shot && measure && lit 368 2 64 12 && dark 436 0 56 16 && above 368 455 240 14 0.3
}
wait_for 15 play_shown || fail "the play screen was not shown"
sleep 0.5
shot
cp "$E2E_WORK/shot.png" "$OUT_DIR/new_game_play.png"
lit 48 96 16 96 || fail "no wall west of the start cell"       # solid wall, column 3, rows 6..11
lit 144 192 96 16 || fail "no wall south of the start cell"    # solid wall, row 12
lit 336 224 16 48 || fail "no door east of the cell below"     # door, column 21, rows 14..16
dark 72 24 64 64 || fail "the north-west cell is not empty"
lit 0 322 640 12 || fail "the message window is empty"
kill -0 "$GAME" 2>/dev/null || fail "the game ended"
echo "new_game_e2e: title, stats, name and play screen shown"
