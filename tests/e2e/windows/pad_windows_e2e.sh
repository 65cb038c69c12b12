#!/usr/bin/env bash
# The Windows game with an XInput pad, under Wine: the test's copy of the
# game gets a stand-in xinput1_4.dll beside it (xinput_standin.cpp; no copy a
# player gets has one), which the game loads at start as it loads the
# system's. With the pad there its choices stand in a panel beside the
# picture, and the window grows to hold both: START lit on the title, A
# takes it (the stat roll), the pad taken away takes the panel with it and
# the window is 4:3 again, and back once more, BACK on the stat roll is Esc,
# which ends the game with status 0. Screenshots: windows_pad_title.png,
# windows_pad_stats.png.
#
#   pad_windows_e2e.sh GAME_DIR OUT_DIR STANDIN_DLL
set -uo pipefail
GAME_DIR=${1:?the Windows game folder}
OUT_DIR=${2:?folder for the screenshots}
STANDIN=${3:?the stand-in xinput1_4.dll}
mkdir -p "$OUT_DIR"
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../lib.sh"
. "$HERE/../player.sh"
need_tools Xvfb xdotool xwd convert openbox wmctrl wine python3

start_desktop
export WINEPREFIX="$E2E_WORK/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;xinput1_4=n"
trap 'wineserver -k 2>/dev/null; e2e_cleanup' EXIT
mkdir -p "$WINEPREFIX"
wineboot -i >"$E2E_WORK/wineboot.log" 2>&1 || fail "Wine did not start: $(cat "$E2E_WORK/wineboot.log")"

prepare_game "$GAME_DIR" mirkholme-windowed.exe
cp "$STANDIN" "$GAME_COPY/xinput1_4.dll"
# What the pad in the first slot holds: the stand-in reads the last line.
export MIRK_XINPUT_STATE="$E2E_WORK/xinput.txt"
hold() { echo "$*" >>"$MIRK_XINPUT_STATE"; }
hold buttons 0x0

export MIRK_SCREEN_WIDTH=840
for _row in $(seq 0 29); do TEXT_PLACES+=("pad$_row=648,$((16 * _row)),12,plain"); done
panel() { local n; for n in $(seq 0 29); do text "pad$n"; done | grep -v '^$' | sed 's/^ //'; }
chosen() { panel | grep -o '>.*' | cut -c2- | sed 's/   .*//'; }
ratio_is() {  # ratio_is W H: the window's client area is W by H
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$WID" | grep -E '^(WIDTH|HEIGHT)=')"
  [ $((WIDTH * $2)) -eq $((HEIGHT * $1)) ]
}

start_program wine "$GAME_COPY/mirkholme-windowed.exe" --seed 17
wait_for "$E2E_STEP_SECONDS" eval 'ratio_is 840 480 && shot && on_title && [ "$(chosen)" = "start" ]' ||
  fail "no panel of the pad's choices beside the title"
keep_shot windows_pad_title.png

# A, held until the screen answers, then let go.
hold buttons 0x1000
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(text row0)" = "<RET> TO USE STATS" ] && [ "$(chosen)" = "use stats" ]' ||
  fail "A did not start a new character"
hold buttons 0x0
keep_shot windows_pad_stats.png

# The pad goes, and comes back.
hold none
export MIRK_SCREEN_WIDTH=640
wait_for "$E2E_STEP_SECONDS" eval 'ratio_is 640 480 && shot && [ "$(text row0)" = "<RET> TO USE STATS" ]' ||
  fail "the panel stayed without the pad"
hold buttons 0x0
export MIRK_SCREEN_WIDTH=840
wait_for "$E2E_STEP_SECONDS" eval 'ratio_is 840 480 && shot && [ "$(chosen)" = "use stats" ]' || fail "the panel did not come back"

# BACK on a menu is Esc: the game ends.
hold buttons 0x0020
wait_for "$E2E_STEP_SECONDS" eval '! game_running' || fail "BACK did not end the game"
wait "$GAME"
status=$?
[ $status -eq 0 ] || fail "exit status $status after BACK"
echo "pad_windows_e2e: the XInput pad's choices beside the picture, taken by A, gone with the pad, BACK ends"
