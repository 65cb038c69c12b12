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
need_tools Xvfb xdotool xwd convert compare openbox wmctrl python3

steady_play
start_desktop
prepare_game "$GAME_DIR"
INN_IMAGE="$GAME_COPY/MEDIA/IMAGES/INN/image.png"
[ -f "$INN_IMAGE" ] || fail "the game folder has no inn picture"

# A sturdy hero, stored on the start cell with gold to bank.
store_hero WALKER 25 13 1 "18 18 18 18 18 18 30000 30000 40 40 0 5000 0 1" "6 6 6"

# The inn picture stands at (148, 44); its right part below the sign and
# beside the hero must match the picture file pixel for pixel.
inn_shown() {
  local differ
  convert "$LOGICAL" -crop 108x110+240+84 +repage "$E2E_WORK/part.png"
  convert "$INN_IMAGE" -crop 108x110+92+40 +repage "$E2E_WORK/want.png"
  differ=$(compare -metric AE "$E2E_WORK/part.png" "$E2E_WORK/want.png" null: 2>&1)
  [ "${differ%%.*}" = "0" ]
}

start_game
read_hero WALKER
keep_shot inn_e2e_start.png

# The stairs come round on the start cell: U climbs them. A stay (S) makes
# the arrival come again; F fights whatever came instead and leaves any
# other question.
reached=0
for turn in $(seq 60); do
  game_running || fail "the game ended"
  wait_for "$E2E_STEP_SECONDS" eval 'shot && { inn_shown || asks_key; }' || fail "the game did not wait for a key"
  if inn_shown; then reached=1; break; fi
  before=$(last_message)
  case "$before" in
    "OR sTAY ON THE SAME LEVEL?") press u ;;
    "->") press s ;;
    *) press f ;;
  esac
  wait_for "$E2E_STEP_SECONDS" eval 'shot && { inn_shown || [ "$(last_message)" != "$before" ]; }'
done
[ $reached -eq 1 ] || fail "the stairs up did not lead to the inn within the turns"
echo "inn_e2e: at the inn after $turn turns"

# The night at the inn: cash-in, rest, then the choices.
wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(message 1)" = "PRESS <RET> TO RETURN TO DUNGEON," ]' || fail "no choices at the inn"
inn_shown || fail "the inn picture went away before RET"
lit 60 200 288 48 0.01 || fail "no inn name under the picture"
keep_shot inn_e2e_inn.png
# The sign sways.
convert "$LOGICAL" -crop 352x60+0+40 +repage "$E2E_WORK/sign.png"
sign_moved() {
  convert "$LOGICAL" -crop 352x60+0+40 +repage "$E2E_WORK/sign_now.png"
  [ "$(compare -metric AE "$E2E_WORK/sign.png" "$E2E_WORK/sign_now.png" null: 2>&1)" != "0" ]
}
wait_for "$E2E_STEP_SECONDS" eval 'shot && sign_moved' || fail "the inn sign does not move"
keep_shot inn_e2e_inn_later.png

press Return
back() { shot && ! inn_shown && in_play WALKER && lit 144 96 96 96 0.01; }
wait_for "$E2E_STEP_SECONDS" back || fail "RET did not lead back to the dungeon with the hero in view"
keep_shot inn_e2e_back.png
echo "inn_e2e: to the inn and back"
exit 0
