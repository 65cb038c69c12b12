#!/usr/bin/env bash
# The message log on the real screen: the windowed game under Xvfb, typed at
# with xdotool. A stored hero asks to quit and says no; once the window has
# cleared to "->", L shows the log over the whole picture with that answer
# at its foot; Esc leaves it, used up (no quit question follows), and the
# play picture is back. The page is kept as a picture.
#
#   message_log_e2e.sh GAME_DIR OUT_DIR
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"
need_tools Xvfb xdotool xwd convert openbox wmctrl python3

start_desktop
prepare_game "$GAME_DIR"
store_hero SCRIBE 30 20 1 "18 18 18 18 18 18 30000 30000 40 40 0 0 0 1" ""
steady_play
start_game --seed 26
read_hero SCRIBE

log_shown() { [ "$(text row0)" = "MESSAGES" ] && ! level_line; }

# Until an answer has left the window while play is quiet, L shows the log.
opened=0
for round in $(seq 10); do
  settle_play
  press q
  wait_for "$E2E_STEP_SECONDS" eval 'shot && last_message | grep -q "ARE YOU SURE?$"' || continue
  press n
  wait_for "$E2E_STEP_SECONDS" eval 'shot && { quiet_play || asks_key; }' || continue
  wait_for "$E2E_STEP_SECONDS" eval 'shot && quiet_play' || continue
  press l
  if wait_for "$E2E_STEP_SECONDS" eval 'shot && log_shown'; then opened=1; break; fi
done
[ $opened -eq 1 ] || fail "the log did not open in quiet play"
keep_shot message_log_e2e_page.png
# The newest line at the foot of the page, the window's rest mark left out.
[ "$(text row27)" = "ARE YOU SURE?NO" ] || fail "the log's newest line is \"$(text row27)\", not the answer"
[ "$(text row29)" = "UP DOWN PGUP PGDN: MORE, ELSE LEAVE" ] || fail "no keys at the foot of the log"
shows "->QUIT" || fail "the quit command's line is not in the log"

# With less than a page of lines nothing scrolls, and Up stays on the page.
press Up
wait_for "$E2E_STEP_SECONDS" eval 'shot && log_shown && [ "$(text row27)" = "ARE YOU SURE?NO" ]' || fail "Up left the log"
press Escape
wait_for "$E2E_STEP_SECONDS" eval 'shot && level_line && ! log_shown' || fail "Esc did not leave the log"
keep_shot message_log_e2e_back.png
# Esc was used up: no question is open, so L opens the log again.
press l
wait_for "$E2E_STEP_SECONDS" eval 'shot && log_shown' || fail "the log did not open again: Esc was taken as a command"
press Return
wait_for "$E2E_STEP_SECONDS" eval 'shot && level_line && ! log_shown' || fail "RET did not leave the log"
game_running || fail "the game ended"
echo "message_log_e2e: the log read and left"
