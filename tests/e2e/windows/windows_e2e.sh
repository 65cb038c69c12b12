#!/usr/bin/env bash
# The Windows game as a player runs it: mirkholme-windowed.exe under Wine on
# a private X server, typed at with xdotool. The title with the music really
# playing (ALSA's file plugin takes the sound), S, RET on the first roll, the
# name HERO, the play screen with "DUNGEON LEVEL 1" read off a screenshot, F1
# and Y saving HERO.svg, and a close request ending the program with status
# 0. The run's recording is then played by the Linux replay program, which
# must end in the same state and save the same bytes. Without MEDIA the
# program shows the Error box and ends with status 1.
#
#   windows_e2e.sh GAME_DIR OUT_DIR LINUX_GAME_DIR
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
LINUX_GAME_DIR=${3:?the Linux game folder}
mkdir -p "$OUT_DIR"
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../lib.sh"

for tool in Xvfb xdotool import convert identify openbox wmctrl wine python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
[ -f "$GAME_DIR/mirkholme-windowed.exe" ] || fail "no Windows game in $GAME_DIR"
[ -f "$GAME_DIR/MEDIA/FONTS/invert.png" ] || fail "the game folder has no media"
[ -x "$LINUX_GAME_DIR/mirkholme-replay" ] || fail "no Linux replay program in $LINUX_GAME_DIR"

press() { xdotool key --clearmodifiers "$@"; }
# within SECONDS COMMAND...: retries the command until it succeeds, for at
# most that long however long each try takes.
within() {
  local end=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt "$end" ] || return 1
    sleep 0.2
  done
}
activate() { timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true; }
SHOT="$E2E_WORK/shot.png"
LOGICAL="$E2E_WORK/logical.ppm"
# The window's picture brought back to the logical 640x480 screen.
logical() {
  shot && measure || return 1
  local geometry
  geometry=$(awk -v s="$SCALE" -v ox="$OX" -v oy="$OY" 'BEGIN { printf "%dx%d+%d+%d", 640 * s, 480 * s, ox, oy }')
  convert "$SHOT" -crop "$geometry" +repage -sample '640x480!' "$LOGICAL"
}
# screen_text FONT X:Y:CELLS...: the text there, read glyph by glyph.
for font in plain invert; do convert "$GAME_DIR/MEDIA/FONTS/$font.png" "$E2E_WORK/$font.ppm"; done
screen_text() {
  local font=$1
  shift
  python3 "$HERE/screen_text.py" "$LOGICAL" "$E2E_WORK/$font.ppm" "$@"
}
above() { awk -v v="$(brightness "$1" "$2" "$3" "$4")" -v t="$5" 'BEGIN { exit !(v > t) }'; }
lit() { above "$@" 0.02; }
dark() { ! lit "$@"; }

# A player's copy of the game, its sound going to a file. Wine keeps the
# monitors of the X server its prefix first met, so this desktop gets a
# prefix and a Wine server of its own.
start_desktop
export WINEPREFIX="$E2E_WORK/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null; e2e_cleanup' EXIT
mkdir -p "$WINEPREFIX"
wineboot -i >"$E2E_WORK/wineboot.log" 2>&1 || fail "Wine did not start: $(cat "$E2E_WORK/wineboot.log")"
GAME="$E2E_WORK/game"
mkdir -p "$GAME" "$E2E_WORK/home"
cp -r "$GAME_DIR/mirkholme-windowed.exe" "$GAME_DIR/MEDIA" "$GAME/"
cat >"$E2E_WORK/home/.asoundrc" <<EOF
pcm.!default {
  type file
  slave.pcm "null"
  file "$E2E_WORK/sound.wav"
  format "wav"
}
EOF
(cd "$GAME" && HOME="$E2E_WORK/home" exec wine mirkholme-windowed.exe) >"$E2E_WORK/game.out" 2>"$E2E_WORK/game.err" &
PID=$!
E2E_PIDS+=($PID)
find_window() { WID=$(xdotool search --onlyvisible --name "^MIRKHOLME 1.07$" 2>/dev/null | head -n1); [ -n "$WID" ]; }
wait_for 30 find_window || fail "no game window"
activate "$WID"

# The title: its menu read off the screen (the picture trembles by a pixel
# or two to the left).
title_shown() {
  logical || return 1
  local x
  for x in 40 39 38; do
    [ "$(screen_text plain "$x:224:24")" = "sTART A NEW CHARACTER OR" ] && return 0
  done
  return 1
}
within 20 title_shown || fail "the title menu was not shown"
cp "$SHOT" "$OUT_DIR/windows_title.png"
wait_for 10 test -s "$E2E_WORK/sound.wav" || fail "no sound reached the output"
python3 "$HERE/../../platform/win32/sound_check.py" "$E2E_WORK/sound.wav" "$GAME/MEDIA/MUSIC/sound.wav" ||
  fail "the title music is not what was heard"

# S, RET on the first roll, the name, RET: into play.
stats_shown() { shot && lit 0 2 280 12 && lit 0 98 80 12 && dark 0 130 640 340; }
name_prompt() { shot && lit 0 2 360 12 && dark 0 20 640 80; }
level_line() { screen_text invert 368:454:15; }
in_play() { logical && level_line | grep -q "^DUNGEON'LEVEL'"; }
new_character() {
  press s
  within 10 stats_shown || fail "the stats were not shown"
  press Return
  within 10 name_prompt || fail "no name prompt"
  for letter in h e r o; do press "$letter"; sleep 0.15; done
  press Return
  within 20 in_play || fail "the play screen was not shown (level line: $(level_line))"
}
new_character
[ "$(level_line)" = "DUNGEON'LEVEL'1" ] || fail "the level line reads $(level_line)"
[ "$(screen_text plain 368:0:4)" = "HERO" ] || fail "the status panel does not name HERO"
cp "$SHOT" "$OUT_DIR/windows_play.png"
echo "windows_e2e: read \"$(level_line | tr "'" ' ')\" and \"HERO\" off the play screen"

# F1 and Y save and lead back to the title. The arrival may have asked a
# question first: it is answered from what the message window says (evade
# a monster, stay on the level, take what lies there); a hero who dies is
# made again.
messages() { screen_text plain 0:320:40 0:336:40 0:352:40 0:368:40 0:384:40 | tr '\n' '|'; }
saved=0
for step in $(seq 60); do
  kill -0 "$PID" 2>/dev/null || fail "the game ended before saving"
  if title_shown; then
    if [ -f "$GAME/SAVE/HERO.svg" ]; then saved=1; break; fi
    new_character
    continue
  fi
  logical || continue
  if [ "$(screen_text plain 0:128:25)" = "DO YOU WANT TO TRY AGAIN?" ]; then
    press y
  else
    case "$(messages)" in
      *VADE:*) press e ;;
      *"TAY ON THE SAME LEVEL"*) press s ;;
      *"<RET>"*) press Return ;;
      *"DESCEND?"*) press n ;;
      *) if level_line | grep -q "^DUNGEON'LEVEL'"; then press F1; sleep 1; press y; fi ;;
    esac
  fi
  sleep 1.5
done
[ $saved -eq 1 ] || fail "HERO could not be saved (messages: $(messages))"
# The character file's layout: the name's length, the name, 57 numbers.
python3 - "$GAME/SAVE/HERO.svg" <<'EOF' || fail "HERO.svg is not a character file"
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert len(data) == 4 + 4 + 57 * 4, len(data)
assert struct.unpack('<i', data[:4])[0] == 4 and data[4:8] == b'HERO'
v = struct.unpack('<57i', data[8:])
assert all(3 <= s <= 18 for s in v[:6]), v[:6]
assert v[13] == 1 and 1 <= v[16] <= 50, (v[13], v[16])  # level 1, in the dungeon
EOF

# A close request, as the window's close box makes it, ends the program.
wmctrl -i -c "$WID" || fail "wmctrl could not ask the window to close"
wait_for 20 eval '! kill -0 $PID 2>/dev/null' || fail "the game did not end on the close request"
wait "$PID"
status=$?
[ $status -eq 0 ] || fail "exit status $status after the close request"

# The Windows run, replayed by the Linux program: the same end, the same file.
REC=$(ls "$GAME/SAVE/RECORDINGS/"*.mrec 2>/dev/null | tail -n1)
[ -n "$REC" ] || fail "the run left no recording"
(cd "$LINUX_GAME_DIR" && ./mirkholme-replay --headless --save "$E2E_WORK/linux-save" "$REC") \
  >"$E2E_WORK/replay.out" 2>&1 || { cat "$E2E_WORK/replay.out"; fail "the Linux replay of the Windows run went elsewhere"; }
cmp "$GAME/SAVE/HERO.svg" "$E2E_WORK/linux-save/HERO.svg" || fail "Linux saved other bytes for the same run"
echo "windows_e2e: saved after $step steps; the Linux replay ends there too and saves the same bytes"

# No MEDIA beside the program: the Error box, its text on standard error,
# and status 1 once the box is answered.
mkdir -p "$E2E_WORK/bare"
cp "$GAME_DIR/mirkholme-windowed.exe" "$E2E_WORK/bare/"
(cd "$E2E_WORK/bare" && exec wine mirkholme-windowed.exe) >"$E2E_WORK/bare.out" 2>"$E2E_WORK/bare.err" &
BARE=$!
E2E_PIDS+=($BARE)
find_box() { BOX=$(xdotool search --onlyvisible --name "^Error$" 2>/dev/null | head -n1); [ -n "$BOX" ]; }
wait_for 30 find_box || fail "no Error box without MEDIA"
sleep 0.5
import -window root "$OUT_DIR/windows_no_media.png" 2>/dev/null
grep -q 'Error: Missing folder: "MEDIA"' "$E2E_WORK/bare.err" || fail "the Error text is not on standard error"
activate "$BOX"
press Return
wait_for 20 eval '! kill -0 $BARE 2>/dev/null' || fail "the program did not end after the Error box"
wait "$BARE"
status=$?
[ $status -eq 1 ] || fail "exit status $status without MEDIA, not 1"
echo "windows_e2e: without MEDIA the Error box, its text on standard error and status 1"
