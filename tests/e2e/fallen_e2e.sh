#!/usr/bin/env bash
# The record of the fallen on the real game: the windowed game under Xvfb,
# typed at with xdotool. ODO, a new hero, quits (Q, Y), unless a monster he
# evades kills him first, and tries again; WEAK,
# a stored hero of one hit point, walks and fights until something kills
# him, and N at the question ends the game. The death screens are the
# game's own. Each end added one line to fallen.txt of the data folder, and
# --fallen of both programs prints them as a table, WEAK (level 4) first.
# The lines and the table are kept beside the screenshots
# (fallen_e2e_lines.txt, fallen_e2e_table.txt).
#
#   fallen_e2e.sh GAME_DIR OUT_DIR
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"
need_tools Xvfb xdotool xwd convert openbox wmctrl python3

steady_play
start_desktop
prepare_game "$GAME_DIR" mirkholme-windowed mirkholme
FALLEN="$GAME_COPY/fallen.txt"
# STR CON INT DEX WIS CHR, 1 of 1 hit points, no spell units, 9000
# experience, no gold, 700 in the safe, level 4.
store_hero WEAK 25 13 1 "3 3 3 3 3 3 1 1 0 0 9000 0 700 4" ""
start_game

ready() { shot && { on_death_screen || asks_key; }; }

# play_until_death QUIT: answers what the game asks until the death screen:
# a monster is evaded (QUIT 1) or fought (QUIT 0), other questions take
# RET; at a bare "->" the hero quits (QUIT 1) or walks on, each move the
# next of a fixed round.
play_until_death() {
  local quit=$1 turn before moves=(w a x d)
  for turn in $(seq 300); do
    game_running || fail "the game ended"
    wait_for "$E2E_STEP_SECONDS" ready || fail "the game did not wait for a key"
    on_death_screen && return 0
    before=$(last_message)
    case "$before" in
      "->")
        if [ "$quit" = 1 ]; then
          press q
          wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(last_message)" = "ARE YOU SURE?" ]' || continue
          press y
          wait_for "$E2E_STEP_SECONDS" eval 'shot && on_death_screen'
          continue
        fi
        press "${moves[$((turn % 4))]}"
        ;;
      "fIGHT, cAST, OR eVADE:") [ "$quit" = 1 ] && press e || press f ;;
      *) press Return ;;
    esac
    wait_for "$E2E_STEP_SECONDS" eval 'shot && { on_death_screen || [ "$(last_message)" != "$before" ]; }'
  done
  fail "no death within the turns"
}

new_hero ODO
play_until_death 1
keep_shot fallen_e2e_death.png
[ "$(text row4)" = "ANOTHER NOT SO MIGHTY ADVENTURER" ] || fail "not the game's death screen"
wait_for "$E2E_STEP_SECONDS" eval '[ "$(count_lines "$FALLEN" ODO)" = 1 ]' || fail "ODO's end is not in fallen.txt"
press y

# WEAK may fall on arrival already: play or the death screen.
wait_for "$E2E_STEP_SECONDS" eval 'shot && on_title' || fail "no title menu"
press_until "$E2E_STEP_SECONDS" 3 'text row16 | grep -q "^WHAT IS THE CHARACTER.S NAME?"' r || fail "no question for the name"
press w e a k
wait_for "$E2E_STEP_SECONDS" eval 'shot && text row16 | grep -q "NAME? WEAK"' || fail "the name was not typed"
press Return
wait_for "$E2E_STEP_SECONDS" eval 'shot && { in_play WEAK || on_death_screen; }' || fail "WEAK was not read into play"
play_until_death 0
wait_for "$E2E_STEP_SECONDS" eval '[ "$(count_lines "$FALLEN" WEAK)" = 1 ]' || fail "WEAK's end is not in fallen.txt"
press n
wait_for "$E2E_STEP_SECONDS" eval '! game_running' || fail "N at the question did not end the game"

cp "$FALLEN" "$OUT_DIR/fallen_e2e_lines.txt"
[ "$(wc -l <"$FALLEN")" = 2 ] || fail "fallen.txt holds $(wc -l <"$FALLEN") lines, not 2"
grep -qP '^\d{4}-\d\d-\d\d \d\d:\d\d\tODO\t1\t\d+\t0\t\d+\t\S.*$' "$FALLEN" || fail "ODO's line: $(grep ODO "$FALLEN")"
grep -qP '^\d{4}-\d\d-\d\d \d\d:\d\d\tWEAK\t4\t\d+\t700\t\d+\t\S.*$' "$FALLEN" || fail "WEAK's line: $(grep WEAK "$FALLEN")"
for program in mirkholme-windowed mirkholme; do
  (run_game "$program" --fallen) >"$E2E_WORK/table.txt" 2>"$E2E_WORK/table.err" ||
    fail "$program --fallen: $(cat "$E2E_WORK/table.err")"
  grep -q "^The fallen, best first ($GAME_COPY/fallen.txt):$" "$E2E_WORK/table.txt" || fail "$program --fallen: no heading"
  grep -qE '^1  WEAK +4 ' "$E2E_WORK/table.txt" || fail "$program --fallen: WEAK is not first"
  grep -qE '^2  ODO +1 ' "$E2E_WORK/table.txt" || fail "$program --fallen: ODO is not second"
done
cp "$E2E_WORK/table.txt" "$OUT_DIR/fallen_e2e_table.txt"
echo "fallen_e2e: two heroes fell, both in fallen.txt, --fallen prints them best first"
cat "$E2E_WORK/table.txt"
