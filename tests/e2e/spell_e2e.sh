#!/usr/bin/env bash
# The real windowed program under Xvfb: a new character casts LIGHT on the
# start cell. The effects line then shows "LGHT:" and the neighbour to the
# east, which holds a feature, gets its light mark.
# Usage: spell_e2e.sh GAME_DIR OUT_DIR (the screenshot is OUT_DIR/spell_light.png)
set -u
. "$(dirname "$0")/lib.sh"
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshot}
mkdir -p "$OUT_DIR"
need_tools Xvfb xdotool xwd convert compare openbox wmctrl python3

steady_play
start_desktop
prepare_game "$GAME_DIR"
[ -f "$GAME_COPY/MEDIA/IMAGES/LIGHT/image.png" ] || fail "no light picture in the media"
start_game
size=$(xwininfo -id "$WID" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$size" = "640x480" ] || fail "the window is $size, not 640x480"

# Arrival on the start cell may bring a monster (the cast then goes through
# the fight menu) or a question. Whenever the game waits for a key: C, level
# 1, spell 4 (LIGHT) from the bare prompt or the fight menu; any other
# question is left with a digit (it leaves the stairway, an unnoticed
# monster or a find behind). The seed fixes the path, so the weak new
# character either lives to cast on every run or on none.
ready() { shot && { on_death_screen || asks_key; }; }
cast=0
new_hero ELBA
for attempt in $(seq 8); do
  wait_for "$E2E_STEP_SECONDS" ready || fail "the game did not wait for a key"
  on_death_screen && fail "ELBA fell before the cast (seed $MIRKHOLME_SEED)"
  case "$(last_message)" in
    "fIGHT, cAST, OR eVADE:" | "->")
      press c
      wait_for "$E2E_STEP_SECONDS" eval 'shot && shows "SPELL LEVEL:"' || continue
      press 1
      wait_for "$E2E_STEP_SECONDS" eval 'shot && shows "SPELL( = TO LIST):"' || continue
      press 4
      if wait_for "$E2E_STEP_SECONDS" eval 'shot && shows "LGHT:" effects'; then
        cast=1
        break
      fi
      ;;
    *)
      before=$(last_message)
      press 4
      wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(last_message)" != "$before" ]'
      ;;
  esac
done
[ $cast -eq 1 ] || fail "no LGHT: tag on the effects line after casting"
keep_shot spell_light.png

# The mark on the east neighbour is the light picture itself, pixel for pixel.
convert "$LOGICAL" -crop 16x16+288+144 +repage "$E2E_WORK/mark.png"
diff=$(compare -metric AE "$E2E_WORK/mark.png" "$GAME_COPY/MEDIA/IMAGES/LIGHT/image.png" null: 2>&1)
[ "${diff%% *}" = "0" ] || fail "no light mark east of the adventurer ($diff pixels differ)"

game_running || fail "the program ended"
echo "spell e2e passed: $OUT_DIR/spell_light.png"
