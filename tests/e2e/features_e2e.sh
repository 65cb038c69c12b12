#!/usr/bin/env bash
# Features on the real screen: the windowed game under Xvfb, typed at with
# xdotool. For each of a throne, a fountain and the box, a strong stored hero
# is read in standing on such a cell of level 1 (found with mirkholme-map);
# the game's own idle stays roll the arrival again until the feature's
# question is on screen, and that moment is kept as a picture.
#
#   features_e2e.sh GAME_DIR OUT_DIR
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"

for tool in Xvfb xdotool import convert identify openbox python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
[ -x "$GAME_DIR/mirkholme-windowed" ] || fail "no game in $GAME_DIR"
[ -x "$GAME_DIR/mirkholme-map" ] || fail "no map tool in $GAME_DIR"
[ -f "$GAME_DIR/MEDIA/IMAGES/GRAYCUBE/image.png" ] || fail "the game folder has no media"

# The first cell of level 1 (away from the edges) of each folded feature code.
"$GAME_DIR/mirkholme-map" words 1 1 1 200 200 >"$E2E_WORK/level1.txt" || fail "mirkholme-map failed"
cell_of() {  # cell_of CODE -> "x y"
  python3 - "$1" "$E2E_WORK/level1.txt" <<'EOF'
import sys
want, path = int(sys.argv[1]), sys.argv[2]
for y, line in enumerate(open(path), 1):
    for x, word in enumerate(map(int, line.split()), 1):
        code = int(word / 256)  # C division: toward zero
        while code > 9:
            code -= 9
        if code == want and 3 < x < 198 and 3 < y < 198:
            print(x, y)
            sys.exit(0)
sys.exit(1)
EOF
}

# A stored character (little-endian 32-bit fields) standing on (x, y, 1):
# high stats, many hit points and heavy equipment, so that wandering
# monsters of level 1 fall at once and never win.
write_hero() {  # write_hero FOLDER NAME X Y
  python3 - "$@" <<'EOF'
import struct, sys
folder, name, x, y = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
fields = [18, 18, 18, 18, 18, 18,  # STR CON INT DEX WIS CHR
          30000, 30000, 10, 10,    # hit points, spell units
          512000, 0, 0, 10,        # experience, gold, gold in the safe, level
          x, y, 1]
items = [30, 30, 30, 0, 0, 0, 30, 0, 0, 0] + [0] * 10
effects = [0] * 20
data = struct.pack("<i", len(name)) + name.encode() + struct.pack("<%di" % (17 + 20 + 20), *(fields + items + effects))
open("%s/%s.svg" % (folder, name), "wb").write(data)
EOF
}

# The game takes one key a frame (40 a second): type slower than that.
press() { xdotool key --clearmodifiers --delay 150 "$@"; sleep 0.15; }
SHOT="$E2E_WORK/shot.png"
lit() { awk -v v="$(brightness "$@")" 'BEGIN { exit !(v > 0.02) }'; }
# Text on message line n (1..5) within its first ten characters.
line() { lit 0 $((304 + 16 * $1 + 2)) 160 12; }
# The status panel is drawn and the title picture is gone (it fills the
# screen; play leaves the bottom of the message window dark).
in_play() { lit 368 0 272 128 && ! lit 0 424 300 24; }
monster_line() { lit 368 304 160 16; }     # "LVL'n'NAME" under the panel
feature_picture() { lit 163 114 26 18; }  # beside the hero, up and left

# What each feature's question looks like: how many message lines it
# fills, and for the box the end of its long first line.
asks() {  # asks throne|fountain|box
  monster_line && return 1
  feature_picture || return 1
  case $1 in
    throne) line 1 && line 2 && line 3 && line 4 && ! line 5 ;;
    fountain) line 1 && line 2 && line 3 && ! line 4 ;;
    box) line 1 && line 2 && ! line 3 && lit 560 322 32 12 ;;
  esac
}

start_desktop

show_feature() {  # show_feature NAME CODE KIND
  local name=$1 code=$2 kind=$3 x y
  read -r x y < <(cell_of "$code") || fail "no $kind on level 1"
  rm -rf "$E2E_WORK/game"
  mkdir -p "$E2E_WORK/game/SAVE"
  cp -r "$GAME_DIR/mirkholme-windowed" "$GAME_DIR/MEDIA" "$E2E_WORK/game/"
  write_hero "$E2E_WORK/game/SAVE" "$name" "$x" "$y"

  (cd "$E2E_WORK/game" && SDL_AUDIODRIVER=dummy exec ./mirkholme-windowed) >"$E2E_WORK/game.out" 2>"$E2E_WORK/game.err" &
  local game=$!
  E2E_PIDS+=($game)
  WID=""
  wait_for 15 xdotool search --onlyvisible --name "MIRKHOLME 1.07" || fail "no game window"
  WID=$(xdotool search --onlyvisible --name "MIRKHOLME 1.07" | head -n1)
  xdotool windowactivate --sync "$WID" >/dev/null 2>&1 || true
  sleep 2

  # Read the hero in. A key may be lost while the window takes the focus,
  # so try again: backspace empties a half-typed name and does nothing on
  # the title menu, and a wrong name leads back to the title menu.
  local attempt letter waited
  for attempt in 1 2 3 4; do
    xdotool windowactivate --sync "$WID" >/dev/null 2>&1 || true
    xdotool windowfocus --sync "$WID" >/dev/null 2>&1 || true
    sleep 0.5
    press BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
    press r; sleep 1
    press BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
    for letter in $(echo "$name" | tr 'A-Z' 'a-z' | fold -w1); do press "$letter"; done
    sleep 0.5
    press Return
    for waited in $(seq 15); do
      sleep 1
      shot
      measure
      in_play && break
    done
    in_play && break
    kill -0 "$game" 2>/dev/null || fail "the game ended before play"
  done
  in_play || fail "$name was not read into play"

  local tries
  for tries in $(seq 400); do
    kill -0 "$game" 2>/dev/null || fail "the game ended"
    shot
    if asks "$kind"; then
      cp "$E2E_WORK/shot.png" "$OUT_DIR/features_e2e_$kind.png"
      echo "features_e2e: $kind shown after $tries looks at ($x, $y, 1)"
      kill "$game" 2>/dev/null
      wait "$game" 2>/dev/null
      # The next game must not find this window.
      wait_for 10 sh -c '! xdotool search --name "MIRKHOLME 1.07"' || fail "the game window stayed"
      return 0
    fi
    if monster_line; then
      press f
      sleep 2
    fi
    sleep 0.4
  done
  fail "the $kind's question never came"
}

show_feature THRONE 8 throne
show_feature FOUNT 6 fountain
show_feature BOXER 9 box
echo "features_e2e: throne, fountain and box shown"
