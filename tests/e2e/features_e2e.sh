#!/usr/bin/env bash
# Features on the real screen: the windowed game under Xvfb, typed at with
# xdotool. For each of a throne, a fountain and the box, a strong stored hero
# is read in standing on such a cell of level 1 (found with mirkholme-map);
# stays (S, what the game's own idle answer would be) roll the arrival again
# until the feature's question is on screen, and that moment is kept as a
# picture.
#
#   features_e2e.sh GAME_DIR OUT_DIR
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"

need_tools Xvfb xdotool xwd convert openbox wmctrl python3

# The first cell of level 1 (away from the edges) of each folded feature code.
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

# A stored character standing on (x, y, 1): high stats, many hit points and
# heavy equipment, so that wandering monsters of level 1 fall at once and
# never win.
write_hero() {  # write_hero NAME X Y
  store_hero "$1" "$2" "$3" 1 "18 18 18 18 18 18 30000 30000 10 10 512000 0 0 10" "30 30 30 0 0 0 30"
}

# The hero on the feature's cell: the feature's question with its picture
# beside the hero, and no monster.
feature_picture() { lit 163 114 26 18; }  # beside the hero, up and left
monster_line() { [ -n "$(text monster)" ]; }
asks() {  # asks throne|fountain|box
  monster_line && return 1
  feature_picture || return 1
  case $1 in
    throne) [ "$(message 1)" = "YOU SEE A JEWEL ENCRUSTED THRONE" ] && [ "$(message 4)" = "iGNORE IT:" ] ;;
    fountain) [ "$(message 1)" = "YOU HAVE FOUND A FOUNTAIN" ] && [ "$(message 3)" = "<RET> TO DRINK SOME:" ] ;;
    box) [ "$(message 1)" = "YOU SEE A SMALL BOX WITH FOUR COLORED" ] &&
      [ "$(message 2)" = "LIGHTS. pUSH BUTTONS OR iGNORE:" ] ;;
  esac
}
ready() { shot && asks_key; }

steady_play
start_desktop
prepare_game "$GAME_DIR" mirkholme-windowed mirkholme-map
"$GAME_COPY/mirkholme-map" words 1 1 1 200 200 >"$E2E_WORK/level1.txt" || fail "mirkholme-map failed"

show_feature() {  # show_feature NAME CODE KIND
  local name=$1 code=$2 kind=$3 x y tries
  read -r x y < <(cell_of "$code") || fail "no $kind on level 1"
  write_hero "$name" "$x" "$y"
  start_game
  read_hero "$name"
  # Each stay rolls the arrival on the cell again; a monster is fought (it
  # falls at once), any other question is answered as the game's own idle
  # answer would (S).
  for tries in $(seq 200); do
    game_running || fail "the game ended"
    wait_for "$E2E_STEP_SECONDS" ready || fail "the game did not wait for a key"
    if asks "$kind"; then
      keep_shot "features_e2e_$kind.png"
      echo "features_e2e: $kind shown after $tries arrivals at ($x, $y, 1)"
      kill "$GAME" 2>/dev/null
      wait "$GAME" 2>/dev/null
      # The next game must not find this window.
      wait_for "$E2E_STEP_SECONDS" eval '! find_window "MIRKHOLME 1.07"' || fail "the game window stayed"
      return 0
    fi
    local before
    before=$(last_message)
    if [ "$before" = "fIGHT, cAST, OR eVADE:" ]; then press f; else press s; fi
    wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(last_message)" != "$before" ]'
  done
  fail "the $kind's question never came"
}

show_feature THRONE 8 throne
show_feature FOUNT 6 fountain
show_feature BOXER 9 box
echo "features_e2e: throne, fountain and box shown"
