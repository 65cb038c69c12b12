#!/usr/bin/env bash
# The map of where you have been on the real screen: the windowed game under
# Xvfb with automap = true, typed at with xdotool. A stored hero walks four
# steps along open cells that hold nothing; M then shows the level's map in
# the view's place, and on it exactly the cells the view showed on that walk
# (the cells stood on, and those around them that the view's walls let it
# see, worked out here from mirkholme-map's cell words) have a floor, with the
# hero's ring on the last one. Any key leaves; F1 saves the hero and the map
# beside him. The map is kept as a picture.
#
#   automap_e2e.sh GAME_DIR OUT_DIR
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"
need_tools Xvfb xdotool xwd convert openbox wmctrl python3

start_desktop
prepare_game "$GAME_DIR" mirkholme-windowed mirkholme-map
mkdir -p "$XDG_CONFIG_HOME/mirkholme"
printf '%s\n' "patient = true" "type_ahead = true" "automap = true" >"$XDG_CONFIG_HOME/mirkholme/settings.ini"

# A start and four steps on level 1 through open walls or doors, every cell
# without a feature (so no stairway, pit or teleporter takes the hero away).
(cd "$GAME_COPY" && ./mirkholme-map words 1 40 40 80 80) >"$E2E_WORK/words.txt" || fail "no cell words"
read -r START_X START_Y KEYS < <(python3 - "$E2E_WORK/words.txt" <<'PY'
import sys
rows = [[int(w) for w in line.split()] for line in open(sys.argv[1])]
word = lambda x, y: rows[y - 40][x - 40]
moves = {"d": (1, 0), "x": (0, 1), "a": (-1, 0), "w": (0, -1)}
def passable(x, y, key):
    dx, dy = moves[key]
    if dx == 1: return (word(x + 1, y) >> 2) & 3 != 3
    if dx == -1: return (word(x, y) >> 2) & 3 != 3
    if dy == 1: return word(x, y + 1) & 3 != 3
    return word(x, y) & 3 != 3
def walk(path, keys):
    if len(keys) == 4: return keys
    x, y = path[-1]
    for key, (dx, dy) in moves.items():
        n = (x + dx, y + dy)
        if n in path or not (42 <= n[0] <= 78 and 42 <= n[1] <= 78): continue
        if word(*n) // 256 != 0 or not passable(x, y, key): continue
        found = walk(path + [n], keys + key)
        if found: return found
    return None
for y in range(50, 70):
    for x in range(50, 70):
        if word(x, y) // 256 != 0: continue
        keys = walk([(x, y)], "")
        if keys:
            print(x, y, keys)
            sys.exit(0)
sys.exit(1)
PY
) || fail "no walk found"
store_hero WALKER "$START_X" "$START_Y" 1 "18 18 18 18 18 18 30000 30000 40 40 0 0 0 1" ""
start_game --seed 27
read_hero WALKER


settle_play
for key in $(echo "$KEYS" | fold -w1); do
  press "$key"
  wait_for "$E2E_STEP_SECONDS" eval 'shot && message 1 | grep -qE "^->(NORTH|SOUTH|EAST|WEST)$"' || fail "the step $key was not taken"
  settle_play
done
ring_shown() { [ "$(convert "$LOGICAL" -format '%[hex:u.p{172,148}]' info:)" = "FF60B0" ]; }
press m
wait_for "$E2E_STEP_SECONDS" eval 'shot && ring_shown' || fail "M showed no map"
keep_shot automap_e2e_map.png

# The cells with a floor on the map, against the cells the view showed.
python3 - "$LOGICAL" "$E2E_WORK/words.txt" "$START_X" "$START_Y" "$KEYS" <<'PY' || fail "the map is not the walk"
import sys
ppm, words, x, y, keys = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
rows = [[int(w) for w in line.split()] for line in open(words)]
word = lambda cx, cy: rows[cy - 40][cx - 40]
data = open(ppm, "rb").read()
# P6, width, height, maximum, then the pixels.
parts = data.split(maxsplit=4)
width, pixels = int(parts[1]), parts[4]
pixel = lambda px, py: tuple(pixels[3 * (py * width + px):3 * (py * width + px) + 3])
moves = {"d": (1, 0), "x": (0, 1), "a": (-1, 0), "w": (0, -1)}
stood = [(x, y)]
for key in keys:
    dx, dy = moves[key]
    x, y = x + dx, y + dy
    stood.append((x, y))
open_ = lambda code: code < 2
def seen(cx, cy):
    n = lambda dx, dy: open_(word(cx + dx, cy + dy) & 3)          # north wall of (cx+dx, cy+dy)
    w = lambda dx, dy: open_((word(cx + dx, cy + dy) >> 2) & 3)   # west wall
    cells = {(0, 0)}
    if n(0, 0): cells.add((0, -1))
    if w(0, 0): cells.add((-1, 0))
    if w(1, 0): cells.add((1, 0))
    if n(0, 1): cells.add((0, 1))
    if (n(0, 0) and w(0, -1)) or (n(-1, 0) and w(0, 0)): cells.add((-1, -1))
    if (n(0, 0) and w(1, -1)) or (w(1, 0) and n(1, 0)): cells.add((1, -1))
    if (w(0, 0) and n(-1, 1)) or (n(0, 1) and w(0, 1)): cells.add((-1, 1))
    if (w(1, 0) and n(1, 1)) or (n(0, 1) and w(1, 1)): cells.add((1, 1))
    return {(cx + dx, cy + dy) for dx, dy in cells}
expected = set()
for cx, cy in stood:
    expected |= seen(cx, cy)
hx, hy = stood[-1]
drawn = set()
# 29 by 25 cells of 12 pixels (the map tool's 6, twice), the hero's cell the
# 15th across and the 13th down.
for row in range(25):
    for column in range(29):
        cell = (hx - 14 + column, hy - 12 + row)
        if cell == (hx, hy):
            drawn.add(cell)
            continue
        colour = pixel(2 * (1 + 6 * column + 5), 2 * (1 + 6 * row + 5))
        if colour == (0x2A, 0x2A, 0x30):
            drawn.add(cell)
        elif colour != (0x10, 0x10, 0x14):
            sys.exit("cell %s is neither floor nor unknown: %s" % (cell, colour))
if drawn != expected:
    sys.exit("drawn but not seen: %s; seen but not drawn: %s" % (sorted(drawn - expected), sorted(expected - drawn)))
missing = [c for c in stood if c not in drawn]
if missing:
    sys.exit("walked but not drawn: %s" % missing)
print("automap_e2e: %d cells drawn, the %d walked among them" % (len(drawn), len(stood)))
PY

press Return
wait_for "$E2E_STEP_SECONDS" eval 'shot && ! ring_shown && level_line && quiet_play' || fail "RET did not leave the map"
press F1
wait_for "$E2E_STEP_SECONDS" eval 'shot && last_message | grep -q "ARE YOU SURE?$"' || fail "F1 did not ask"
press y
wait_for "$E2E_STEP_SECONDS" eval 'shot && on_title' || fail "the save did not lead to the title"
[ -s "$SAVE_DIR/WALKER.map" ] || fail "no map beside the hero"
[ -s "$SAVE_DIR/WALKER.svg" ] || fail "the hero was not saved"
echo "automap_e2e: the map drawn, left and kept"
