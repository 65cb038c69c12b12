#!/usr/bin/env bash
# A real session, recorded by the real program, replays to where it ended.
# The windowed game under Xvfb, typed at with xdotool: a stored hero is read,
# walks, fights and takes what he finds with keys that often land in the
# middle of the game's pauses, then saves (F1, Y) and leaves from the title
# with Esc. The run's recording (SAVE/RECORDINGS) is played back headless:
# the replay must end in the final state the real run wrote into the
# recording, and write the same character file. The recording is also played
# in the replay window at speed, Esc stops a replay, and damaged copies
# (cut short, garbage, another format version) are refused with status 2.
#
#   replay_e2e.sh GAME_DIR OUT_DIR
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"

need_tools Xvfb xdotool xwd convert openbox wmctrl python3 cmp

start_desktop
prepare_game "$GAME_DIR" mirkholme-windowed mirkholme-replay
store_hero WALKER 25 13 1 "18 18 18 18 18 18 30000 30000 40 40 0 5000 0 1" "2 1 0"
cp "$SAVE_DIR/WALKER.svg" "$E2E_WORK/WALKER.before"

start_game
read_hero WALKER

# Some play. The gaps are shorter than most of the game's pauses, so many
# keys arrive while a message is held on the screen: what the recording
# must keep apart from the keys at the frame wait. (Here, and only here,
# keys do not wait for the screen: the test is that a replay follows
# whatever path such keys took.)
gaps=(1 5 3 9 2 7 4 8 6)
i=0
for key in d f Return a f Return w x s f Return d d f Return a w f Return x; do
  game_running || fail "the game ended during play"
  press "$key"
  sleep "0.${gaps[$((i++ % ${#gaps[@]}))]}"
done
wait_for "$E2E_STEP_SECONDS" eval 'shot && asks_key' || fail "the game did not wait for a key after the play"
keep_shot replay_e2e_played.png

# Save (F1, Y) and so back to the title; whatever question is open first is
# answered by F (fight) or RET (take it).
saved=0
for try in $(seq 30); do
  game_running || fail "the game ended before saving"
  wait_for "$E2E_STEP_SECONDS" eval 'shot && asks_key' || fail "the game did not wait for a key"
  before=$(last_message)
  case "$before" in
    "->")
      press F1
      wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(last_message)" = "ARE YOU SURE?" ]' || continue
      press y
      if wait_for "$E2E_STEP_SECONDS" eval 'shot && on_title'; then saved=1; break; fi
      ;;
    "fIGHT, cAST, OR eVADE:") press f ;;
    *) press Return ;;
  esac
  wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(last_message)" != "$before" ]'
done
[ $saved -eq 1 ] || fail "the hero could not be saved"
echo "replay_e2e: saved after $try tries"
press Escape
wait_for "$E2E_STEP_SECONDS" eval '! game_running' || fail "Esc on the title did not end the game"
wait "$GAME" 2>/dev/null
GAME_STATUS=$?
[ "$GAME_STATUS" -eq 0 ] || fail "the game ended with status $GAME_STATUS"
cmp -s "$SAVE_DIR/WALKER.svg" "$E2E_WORK/WALKER.before" && fail "the save did not change the character file"

REC=$(ls "$SAVE_DIR/RECORDINGS/"*.mrec 2>/dev/null | tail -n1)
[ -n "$REC" ] || fail "the run left no recording"
tail -n1 "$REC" | grep -q '^end [0-9a-f]\{8\}$' || fail "the recording has no end line"
grep -q '^P ' "$REC" || echo "replay_e2e: note: no key came during a pause this time"
echo "replay_e2e: $(grep -c '' "$REC") lines, $(grep -c '^[KP] ' "$REC") keys, $(grep -c '^P ' "$REC") during pauses"
cp "$REC" "$OUT_DIR/replay_e2e.mrec"

# Headless: the same final state (the replay compares it with the recorded
# one itself and says so in its status) and the same character file.
REPLAY_SAVE="$E2E_WORK/replay-save"
(run_game mirkholme-replay --headless --save "$REPLAY_SAVE" "$REC") >"$E2E_WORK/replay.out" 2>"$E2E_WORK/replay.err"
status=$?
cat "$E2E_WORK/replay.out"
[ $status -eq 0 ] || fail "the headless replay ended with status $status: $(cat "$E2E_WORK/replay.err")"
grep '^= ' "$REC" | cut -c3- >"$E2E_WORK/recorded.state"
cmp -s "$E2E_WORK/recorded.state" "$E2E_WORK/replay.out" || fail "the replay's final state is not the recorded one"
grep -q '^phase: menu, title' "$E2E_WORK/replay.out" || fail "the run should have ended on the title"
cmp -s "$SAVE_DIR/WALKER.svg" "$REPLAY_SAVE/WALKER.svg" || fail "the replay saved another character file"
echo "replay_e2e: the headless replay ends where the real run ended and saved the same file"

# In the replay window at 8 times the speed, to the same end (a few
# seconds: its picture is taken from the slow replay below, which stays).
(run_game mirkholme-replay --speed 8 "$REC") >"$E2E_WORK/window.out" 2>"$E2E_WORK/window.err" &
WINDOW_REPLAY=$!
E2E_PIDS+=($WINDOW_REPLAY)
wait_for 120 eval '! kill -0 $WINDOW_REPLAY 2>/dev/null' || fail "the window replay did not end"
wait "$WINDOW_REPLAY"
status=$?
[ $status -eq 0 ] || fail "the window replay ended with status $status: $(cat "$E2E_WORK/window.err")"
cmp -s "$E2E_WORK/window.out" "$E2E_WORK/replay.out" || fail "the window replay ended elsewhere"

# The replay window's picture, and Esc stops a replay: one played at a
# twentieth of its speed, so that it cannot end by itself first, however
# long a busy machine takes to show the window and give it the keyboard.
(run_game mirkholme-replay --speed 0.05 "$REC") >/dev/null 2>"$E2E_WORK/stop.err" &
STOP_REPLAY=$!
E2E_PIDS+=($STOP_REPLAY)
wait_for "$E2E_START_SECONDS" find_window "MIRKHOLME 1.07 REPLAY" || fail "no replay window for Esc"
WID=$(find_window "MIRKHOLME 1.07 REPLAY")
focus_window
wait_for "$E2E_START_SECONDS" eval 'shot && lit 0 0 640 480 0.001' || fail "the replay window shows nothing"
keep_shot replay_e2e_window.png
press Escape
wait_for "$E2E_STEP_SECONDS" eval '! kill -0 $STOP_REPLAY 2>/dev/null' || fail "Esc did not stop the replay"
grep -q "stopped before the end" "$E2E_WORK/stop.err" || fail "a stopped replay should say so: $(cat "$E2E_WORK/stop.err")"

# Damaged recordings: one line on standard error and status 2.
head -c $(($(stat -c %s "$REC") / 2)) "$REC" >"$E2E_WORK/cut.mrec"
head -c 3000 /dev/urandom >"$E2E_WORK/garbage.mrec"
sed '1s/^MREC [0-9]* /MREC 7 /' "$REC" >"$E2E_WORK/version.mrec"
for bad in cut garbage version; do
  (run_game mirkholme-replay --headless "$E2E_WORK/$bad.mrec") >"$E2E_WORK/bad.out" 2>"$E2E_WORK/bad.err"
  status=$?
  [ $status -eq 2 ] || fail "$bad recording: status $status, not 2"
  [ "$(grep -c '' "$E2E_WORK/bad.err")" -eq 1 ] || fail "$bad recording: not one line: $(cat "$E2E_WORK/bad.err")"
  [ -s "$E2E_WORK/bad.out" ] && fail "$bad recording: a state was printed"
  echo "replay_e2e: $bad: $(cat "$E2E_WORK/bad.err")"
done
echo "replay_e2e: all shown"
exit 0
