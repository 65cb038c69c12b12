#!/usr/bin/env bash
# To the inn and back on the real screen: the windowed game under Xvfb, typed
# at with xdotool. A stored hero starts on the start cell, whose stairway
# leads up out of the first level. Whatever the arrival brings (a monster is
# fought, an object left), the stairs come round and U climbs them; the inn
# picture with its drifting sign and the inn's name replaces the view. RET
# leads back down to the same cell. Both moments are kept as pictures.
#
#   inn_e2e.sh GAME_DIR OUT_DIR
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"

for tool in Xvfb xdotool import convert compare openbox python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
[ -x "$GAME_DIR/mirkholme-windowed" ] || fail "no game in $GAME_DIR"
INN_IMAGE="$GAME_DIR/MEDIA/IMAGES/INN/image.png"
[ -f "$INN_IMAGE" ] || fail "the game folder has no media"

start_desktop

# The game writes SAVE/ in its working folder: run it in a copy, with a
# sturdy hero stored there, on the start cell with gold to bank.
mkdir -p "$E2E_WORK/game/SAVE"
cp -r "$GAME_DIR/mirkholme-windowed" "$GAME_DIR/MEDIA" "$E2E_WORK/game/"
python3 - "$E2E_WORK/game/SAVE/WALKER.svg" <<'EOF'
import struct, sys
name = b"WALKER"
fields = [18, 18, 18, 18, 18, 18,   # the six stats
          30000, 30000, 40, 40,     # hit points, spell units
          0, 5000, 0, 1,            # experience, gold, safe, level
          25, 13, 1]                # the start cell
items = [6, 6, 6] + [0] * 17
effects = [0] * 20
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<i", len(name)) + name)
    f.write(struct.pack("<57i", *(fields + items + effects)))
EOF

(cd "$E2E_WORK/game" && SDL_AUDIODRIVER=dummy exec ./mirkholme-windowed) >"$E2E_WORK/game.log" 2>"$E2E_WORK/game.err" &
GAME=$!
E2E_PIDS+=($GAME)
WID=""
find_window() { WID=$(xdotool search --name "MIRKHOLME 1.07" 2>/dev/null | head -n1); [ -n "$WID" ]; }
wait_for 15 find_window || fail "no game window"
xdotool windowactivate --sync "$WID" >/dev/null 2>&1 || true
sleep 1

press() { xdotool key --clearmodifiers "$@"; }
SHOT="$E2E_WORK/shot.png"
LOGICAL="$E2E_WORK/logical.png"
# The window's picture brought back to the logical 640x480 screen (it is
# scaled by whole numbers with nearest pixels and letterboxed).
shot() {
  import -window "$WID" "$SHOT" 2>/dev/null || return 1
  local w h s ox oy
  read -r w h < <(identify -format "%w %h" "$SHOT")
  s=$(awk -v w="$w" -v h="$h" 'BEGIN { s = w / 640; if (h / 480 < s) s = h / 480; print s }')
  ox=$(awk -v w="$w" -v s="$s" 'BEGIN { print int((w - 640 * s) / 2) }')
  oy=$(awk -v h="$h" -v s="$s" 'BEGIN { print int((h - 480 * s) / 2) }')
  local geometry
  geometry=$(awk -v s="$s" -v ox="$ox" -v oy="$oy" 'BEGIN { printf "%dx%d+%d+%d", 640 * s, 480 * s, ox, oy }')
  convert "$SHOT" -crop "$geometry" +repage -sample '640x480!' "$LOGICAL"
}
# Mean brightness (0..1) of a region of the logical picture: x y w h.
brightness() {
  convert "$LOGICAL" -crop "${3}x${4}+${1}+${2}" +repage -colorspace Gray -format "%[fx:mean]" info:
}
bright() { awk -v v="$1" -v t="$2" 'BEGIN { exit !(v > t) }'; }
# In play the status panel is written and the chase column beside it is
# empty (the title picture fills both).
in_play() {
  bright "$(brightness 368 0 272 128)" 0.01 && ! bright "$(brightness 352 0 16 320)" 0.01
}
# The inn picture stands at (148, 44); its right part below the sign and
# beside the hero must match the picture file pixel for pixel.
inn_shown() {
  local differ
  convert "$LOGICAL" -crop 108x110+240+84 +repage "$E2E_WORK/part.png"
  convert "$INN_IMAGE" -crop 108x110+92+40 +repage "$E2E_WORK/want.png"
  differ=$(compare -metric AE "$E2E_WORK/part.png" "$E2E_WORK/want.png" null: 2>&1)
  [ "${differ%%.*}" = "0" ]
}

# The stored hero: R on the title, the name, RET, then the descent.
sleep 2
press r; sleep 1
for key in W A L K E R; do press "$key"; sleep 0.2; done
press Return
wait_for 20 eval 'shot && in_play' || fail "the game did not reach play"
cp "$LOGICAL" "$OUT_DIR/inn_e2e_start.png"

reached=0
for turn in $(seq 40); do
  kill -0 "$GAME" 2>/dev/null || fail "the game ended"
  shot || continue
  if inn_shown; then reached=1; break; fi
  # U climbs when the stairway question is open and is dropped otherwise;
  # F fights whatever came instead, and any other key leaves an object.
  # Left alone, the hero stays after 5 s and the arrival comes again.
  press u; sleep 2
  shot && inn_shown && { reached=1; break; }
  press f; sleep 3
done
[ $reached -eq 1 ] || fail "the stairs up did not lead to the inn within the turns"
echo "inn_e2e: at the inn after $turn turns"

# The night at the inn: cash-in, rest, then the question.
sleep 14
shot || fail "no screenshot at the inn"
inn_shown || fail "the inn picture went away before RET"
bright "$(brightness 60 200 288 48)" 0.01 || fail "no inn name under the picture"
cp "$LOGICAL" "$OUT_DIR/inn_e2e_inn.png"
sleep 1
shot && cp "$LOGICAL" "$OUT_DIR/inn_e2e_inn_later.png"

press Return; sleep 3
shot || fail "no screenshot after RET"
inn_shown && fail "RET did not lead back to the dungeon"
in_play || fail "no status panel back in the dungeon"
bright "$(brightness 144 96 96 96)" 0.01 || fail "no hero in the dungeon view"
cp "$LOGICAL" "$OUT_DIR/inn_e2e_back.png"
echo "inn_e2e: to the inn and back"
exit 0
