#!/usr/bin/env bash
# The Windows game as a player runs it: mirkholme-windowed.exe under Wine on
# a private X server, started from the home folder and typed at with
# xdotool. The title with the music really playing (ALSA's file plugin takes
# the sound), a new hero HERO, the play screen with "DUNGEON LEVEL 1" read off
# a screenshot, F1 and Y saving HERO.svg into %APPDATA%\Mirkholme, fill
# chosen on the settings page and full screen filled sharply, and a
# close request ending the program with status 0. On the way, Alt+Enter and
# F11 switch to full screen and back, and minimising suspends the game. The run's recording is
# then played by the Linux replay program, which must end in the same state
# and save the same bytes. mirkholme.exe starts full screen over the whole
# screen with the whole title. The game plays the tests' fixed seed. Without MEDIA the program shows the Error box and
# ends with status 1.
#
#   windows_e2e.sh GAME_DIR OUT_DIR LINUX_GAME_DIR
set -uo pipefail
GAME_DIR=${1:?the Windows game folder}
OUT_DIR=${2:?folder for the screenshots}
LINUX_GAME_DIR=${3:?the Linux game folder}
mkdir -p "$OUT_DIR"
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../lib.sh"
. "$HERE/../player.sh"

need_tools Xvfb xdotool xwd import convert openbox wmctrl wine python3
[ -x "$LINUX_GAME_DIR/mirkholme-replay" ] || fail "no Linux replay program in $LINUX_GAME_DIR"

# Wine keeps the monitors of the X server its prefix first met, so this
# desktop gets a prefix and a Wine server of its own.
start_desktop
export WINEPREFIX="$E2E_WORK/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null; e2e_cleanup' EXIT
mkdir -p "$WINEPREFIX"
wineboot -i >"$E2E_WORK/wineboot.log" 2>&1 || fail "Wine did not start: $(cat "$E2E_WORK/wineboot.log")"
APPDATA_DIR=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming 2>/dev/null | head -n1)
[ -n "$APPDATA_DIR" ] || fail "the Wine prefix has no %APPDATA%"
DATA="$APPDATA_DIR/Mirkholme"

# The player's copy, its sound going to a file.
prepare_game "$GAME_DIR" mirkholme-windowed.exe mirkholme.exe
mkdir -p "$HOME"
cat >"$HOME/.asoundrc" <<EOF
pcm.!default {
  type file
  slave.pcm "null"
  file "$E2E_WORK/sound.wav"
  format "wav"
}
EOF
export MIRK_TRACE=1  # the host notes its switches on standard error
start_program wine "$GAME_COPY/mirkholme-windowed.exe"

wait_for "$E2E_START_SECONDS" eval 'shot && on_title' || fail "the title menu was not shown"
keep_shot windows_title.png
wait_for "$E2E_STEP_SECONDS" test -s "$E2E_WORK/sound.wav" || fail "no sound reached the output"
python3 "$HERE/../../platform/win32/sound_check.py" "$E2E_WORK/sound.wav" "$GAME_COPY/MEDIA/MUSIC/sound.wav" ||
  fail "the title music is not what was heard"

# Full screen and back, then minimised and restored: the title each time.
geometry_is() { [ "$(xdotool getwindowgeometry "$WID" | awk '/Geometry/ { print $2 }')" = "$1" ]; }
traced() { wait_for "$E2E_STEP_SECONDS" at_least "$E2E_WORK/game.err" "$1" "$2"; }
press alt+Return
traced "presenting full screen" 1 || fail "Alt+Enter did not go full screen"
wait_for "$E2E_STEP_SECONDS" geometry_is 1024x768 || fail "full screen does not cover the screen ($(xdotool getwindowgeometry "$WID" | tr "\n" " "))"
wait_for "$E2E_STEP_SECONDS" eval 'shot && on_title' || fail "the title is not shown full screen"
press F11
traced "presenting in a window" 1 || fail "F11 did not go back to the window"
wait_for "$E2E_STEP_SECONDS" geometry_is 640x480 || fail "the window did not come back at 640x480"
xdotool windowminimize "$WID" || fail "cannot minimise"
traced "display suspended" 1 || fail "no suspension after minimise"
wmctrl -i -a "$WID" || fail "cannot restore"
traced "display resumed" 2 || fail "no resumption after restore"
focus_window
wait_for "$E2E_STEP_SECONDS" eval 'shot && on_title' || fail "the title is not shown after the restore"

new_hero HERO
[ "$(text level)" = "DUNGEON'LEVEL'1" ] || fail "the level line reads $(text level)"
keep_shot windows_play.png
echo "windows_e2e: read \"$(text level | tr "'" ' ')\" and \"$(text panel0 | cut -c1-4)\" off the play screen"

save_hero HERO "$DATA/SAVE/HERO.svg" || fail "HERO could not be saved"
[ -f "$DATA/settings.ini" ] || fail "no settings.ini written in $DATA"
# The character file's layout: the name's length, the name, 57 numbers.
python3 - "$DATA/SAVE/HERO.svg" <<'EOF' || fail "HERO.svg is not a character file"
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert len(data) == 4 + 4 + 57 * 4, len(data)
assert struct.unpack('<i', data[:4])[0] == 4 and data[4:8] == b'HERO'
v = struct.unpack('<57i', data[8:])
assert all(3 <= s <= 18 for s in v[:6]), v[:6]
assert v[13] == 1 and 1 <= v[16] <= 50, (v[13], v[16])  # level 1, in the dungeon
EOF

# Fill, chosen on the settings page: in the 640x480 window the picture is
# the game's own; full screen then fills the 1024x768 screen sharply.
press_until "$E2E_STEP_SECONDS" 3 '[ "$(text row0)" = "SETTINGS" ]' o || fail "O did not open the settings page"
press Down Return
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(text row25)" = "IN FORCE, WRITTEN TO SETTINGS.INI" ]' || fail "fill was not chosen"
grep -q "^scaling = fill" "$DATA/settings.ini" || fail "settings.ini does not hold the fill"
cp "$LOGICAL" "$E2E_WORK/picture.ppm"
press F11
traced "presenting full screen" 2 || fail "F11 did not go full screen again"
wait_for "$E2E_STEP_SECONDS" geometry_is 1024x768 || fail "full screen does not cover the screen"
sharp() {
  xwd -id "$WID" -silent >"$E2E_WORK/full.xwd" && convert "xwd:$E2E_WORK/full.xwd" "$E2E_WORK/full.ppm" &&
    python3 "$HERE/../sharp_check.py" "$E2E_WORK/full.ppm" "$E2E_WORK/picture.ppm" >"$E2E_WORK/sharp.txt"
}
wait_for "$E2E_STEP_SECONDS" sharp || fail "the filled screen is not sharp: $(cat "$E2E_WORK/sharp.txt")"
convert "$E2E_WORK/full.ppm" "$OUT_DIR/windows_fill.png"
echo "windows_e2e: $(cat "$E2E_WORK/sharp.txt")"
press F11
traced "presenting in a window" 2 || fail "F11 did not go back to the window"
# RET goes round to whole again: the programs below read the screen by
# whole pixels.
press Return
wait_for "$E2E_STEP_SECONDS" eval 'grep -q "^scaling = whole" "$DATA/settings.ini"' || fail "whole was not chosen again"
press Escape
wait_for "$E2E_STEP_SECONDS" eval 'shot && on_title' || fail "Esc did not go back to the title"

# A close request, as the window's close box makes it, ends the program.
wmctrl -i -c "$WID" || fail "wmctrl could not ask the window to close"
wait_for "$E2E_STEP_SECONDS" eval '! game_running' || fail "the game did not end on the close request"
wait "$GAME"
status=$?
[ $status -eq 0 ] || fail "exit status $status after the close request"

# The Windows run, replayed by the Linux program: the same end, the same file.
REC=$(ls "$DATA/SAVE/RECORDINGS/"*.mrec 2>/dev/null | tail -n1)
[ -n "$REC" ] || fail "the run left no recording in $DATA/SAVE/RECORDINGS"
"$LINUX_GAME_DIR/mirkholme-replay" --headless --save "$E2E_WORK/linux-save" "$REC" >"$E2E_WORK/replay.out" 2>&1 ||
  { cat "$E2E_WORK/replay.out" >&2; fail "the Linux replay of the Windows run went elsewhere"; }
cmp "$DATA/SAVE/HERO.svg" "$E2E_WORK/linux-save/HERO.svg" || fail "Linux saved other bytes for the same run"
echo "windows_e2e: HERO saved in %APPDATA%\\Mirkholme; the Linux replay ends there too and saves the same bytes"

# With save_on_close a close in play saves the hero first: a sturdy hero
# stored in %APPDATA%, read in, a step taken, the window closed; the file
# then holds the cell he stepped to.
# The settings the first run wrote, those two turned on (the [keys] part after them stays).
sed -i -e 's/^save_on_close = false/save_on_close = true/' -e 's/^patient = false/patient = true/' "$DATA/settings.ini"
grep -q "^save_on_close = true" "$DATA/settings.ini" || fail "settings.ini has no save_on_close line to turn on"
SAVE_DIR="$DATA/SAVE" store_hero CLOSER 30 20 1 "18 18 18 18 18 18 30000 30000 40 40 0 0 0 1" ""
start_program wine "$GAME_COPY/mirkholme-windowed.exe"
read_hero CLOSER
settle_play
press d
# The east wall of (30, 20) is open: the step is taken.
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(message 1)" = "->EAST" ]' || fail "the step east was not taken"
settle_play
wmctrl -i -c "$WID" || fail "wmctrl could not ask the window to close"
wait_for "$E2E_STEP_SECONDS" eval '! game_running' || fail "the close with save_on_close did not end the game"
wait "$GAME" || fail "exit status $? after the close with save_on_close"
cell=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(); n=struct.unpack("<i",d[:4])[0]; print(*struct.unpack("<3i",d[4+n+56:4+n+68]))' "$DATA/SAVE/CLOSER.svg")
[ "$cell" = "31 20 1" ] || fail "the close saved CLOSER on $cell, not on the cell he stepped to"
grep -q "set save_on_close = true" "$(ls "$DATA/SAVE/RECORDINGS/"*.mrec | tail -n1)" || fail "the recording has no save_on_close"
echo "windows_e2e: with save_on_close the close saved CLOSER on $cell and ended"

# The full-screen program starts full screen: its window covers the screen
# from its corner with the whole title in it, and S is taken.
start_program wine "$GAME_COPY/mirkholme.exe"
placement() {
  xwininfo -id "$WID" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                             /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w "x" h }'
}
wait_for "$E2E_START_SECONDS" eval '[ "$(placement)" = "0 0 1024x768" ]' ||
  fail "mirkholme.exe started at $(placement), not over the whole screen"
wait_for "$E2E_START_SECONDS" eval 'shot && on_title && lit 600 0 40 200 && lit 560 440 80 40' ||
  fail "mirkholme.exe does not show the whole title full screen"
keep_shot windows_fullscreen.png
press s
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(text row0)" = "<RET> TO USE STATS" ]' || fail "mirkholme.exe full screen did not take S"
press Escape
wait_for "$E2E_STEP_SECONDS" eval '! game_running' || fail "Esc did not end mirkholme.exe"
wait "$GAME"
echo "windows_e2e: mirkholme.exe starts full screen with the whole title and takes keys"

# No MEDIA beside the program: the Error box, its text on standard error,
# and status 1 once the box is answered.
mkdir -p "$E2E_WORK/bare"
cp "$GAME_COPY/mirkholme-windowed.exe" "$E2E_WORK/bare/"
(cd "$E2E_WORK/bare" && exec wine mirkholme-windowed.exe) >"$E2E_WORK/bare.out" 2>"$E2E_WORK/game.err" &
GAME=$!
E2E_PIDS+=($GAME)
# The program says it on standard error first; the box's window can come
# many seconds later under load: Wine may start its desktop process again
# for it and waits up to 10 s for that process to be ready.
wait_for "$E2E_START_SECONDS" grep -q 'Error: Missing or incorrect folder: "MEDIA"' "$E2E_WORK/game.err" ||
  fail "without MEDIA the program did not say so ($(game_running && echo running || echo ended)): $(cat "$E2E_WORK/game.err")"
wait_for "$E2E_START_SECONDS" find_window '^Error$' ||
  fail "no Error box without MEDIA ($(game_running && echo running || echo ended)); the windows: $(xwininfo -root -tree | grep -o '"[^"]*":' | sort -u | tr '\n' ' ')"
WID=$(find_window '^Error$')
# Once its text is drawn (some of the box is light).
box_drawn() { awk -v v="$(import -window "$WID" png:- 2>/dev/null | convert - -colorspace Gray -format '%[fx:mean]' info:)" 'BEGIN { exit !(v > 0.2) }'; }
wait_for "$E2E_STEP_SECONDS" box_drawn || fail "the Error box shows nothing"
import -window root "$OUT_DIR/windows_no_media.png" 2>/dev/null
grep -q 'Error: Missing or incorrect folder: "MEDIA"' "$E2E_WORK/game.err" || fail "the Error text is not on standard error"
focus_window
press Return
wait_for "$E2E_STEP_SECONDS" eval '! game_running' || fail "the program did not end after the Error box"
wait "$GAME"
status=$?
[ $status -eq 1 ] || fail "exit status $status without MEDIA, not 1"
echo "windows_e2e: without MEDIA the Error box, its text on standard error and status 1"
