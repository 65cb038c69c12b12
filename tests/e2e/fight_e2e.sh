#!/usr/bin/env bash
# A fight on the real screen: the windowed game under Xvfb, typed at with
# xdotool, on the tests' fixed seed. A new hero walks about (each move the
# next of a fixed round) until a monster comes (its picture beside
# the hero, its line on the status panel), then evades until it follows (a
# marker at the top of the chase column). Both moments are kept as pictures.
#
#   fight_e2e.sh GAME_DIR OUT_DIR
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
# A seed on which the walk meets a monster that follows the evading hero.
E2E_SEED=${E2E_SEED:-2}
. "$(dirname "$0")/lib.sh"
need_tools Xvfb xdotool xwd convert openbox wmctrl python3

steady_play
start_desktop
prepare_game "$GAME_DIR"
[ -f "$GAME_COPY/MEDIA/IMAGES/CHASEMARKER/image.png" ] || fail "the game folder has no chase marker"
start_game

monster_line() { [ -n "$(text monster)" ]; }   # "LVL'n'NAME", inverted
chase_marker() { lit 352 0 16 16 0.01; }
# The part of a monster beside the hero that the hero does not cover, inside
# the walls of the cell.
monster_picture() { lit 162 114 26 20; }
ready() { shot && { on_death_screen || asks_key; }; }

new_hero HERO
moves=(w a x d Up Left Down Right)
fought=0
for turn in $(seq 300); do
  game_running || fail "the game ended"
  wait_for "$E2E_STEP_SECONDS" ready || fail "the game did not wait for a key"
  # The seed fixes the path: a hero who fell would fall again the same way.
  on_death_screen && fail "the hero fell before a monster followed him (seed $MIRKHOLME_SEED)"

  [ -n "${E2E_TRACE:-}" ] && echo "turn $turn: [$(last_message)] monster $(monster_line && echo y) marker $(chase_marker && echo y)" >&2
  case "$(last_message)" in
    "fIGHT, cAST, OR eVADE:")
      if [ $fought -eq 0 ] && monster_picture; then
        keep_shot fight_e2e_fight.png
        fought=1
      fi
      # A good evade steps away and the monster follows; a failed one
      # (rooted) costs the monster's blow and asks again.
      press e
      wait_for "$E2E_STEP_SECONDS" eval 'shot && ! shows "EVADE" && { on_death_screen || asks_key; }' || fail "the evade did not end"
      if chase_marker && ! monster_line && [ $fought -eq 1 ]; then
        keep_shot fight_e2e_chase.png
        echo "fight_e2e: fight and chase shown after $turn turns"
        exit 0
      fi
      ;;
    "->")
      press "${moves[$((turn % ${#moves[@]}))]}"
      wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(message 1)" != "->" ]'
      ;;
    *)
      # Questions (treasure, stairs, features) are answered with RET.
      before=$(last_message)
      press Return
      wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(last_message)" != "$before" ]'
      ;;
  esac
done
fail "no evaded monster within the turns"
