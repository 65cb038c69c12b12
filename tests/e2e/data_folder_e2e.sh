#!/usr/bin/env bash
# Where the real program keeps its characters, with HOME and the XDG homes
# in a scratch folder and the program started from the home folder, as a
# desktop menu starts it. A new hero made and saved on the screen is found
# in $XDG_DATA_HOME/mirkholme/SAVE (the folder owner-only), with --data-dir
# DIR in DIR/SAVE, and with a portable.txt beside the program in the SAVE
# beside it; MIRKHOLME_DATA_DIR chooses the folder too. Characters of an
# earlier version in a SAVE beside the program are copied into the data
# folder on the first start, never over one of the same name, said once.
#
#   data_folder_e2e.sh GAME_DIR OUT_DIR
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/player.sh"
need_tools Xvfb xdotool xwd convert openbox wmctrl cmp stat

# A game folder of its own; its SAVE is where an earlier version kept its
# characters, and two are there.
prepare_game "$GAME_DIR"
PROGRAM="$GAME_COPY/mirkholme-windowed"
OLD="$SAVE_DIR"
printf 'old hero bytes' >"$OLD/OLDHERO.svg"
printf 'old kept bytes' >"$OLD/KEPT.svg"
DATA="$XDG_DATA_HOME/mirkholme"

# save RUN NAME FILE [ARGS...]: start RUN of the program (with ARGS), the
# hero NAME saved into FILE, Esc; its standard error kept as run<RUN>.err.
save() {
  local run=$1 name=$2 file=$3; shift 3
  start_program "$PROGRAM" "$@"
  save_hero "$name" "$file" || fail "run $run: $name was not saved as $file"
  keep_shot "data_folder_run$run.png"
  leave_game
  cp "$E2E_WORK/game.err" "$E2E_WORK/run$run.err"
}

start_desktop

# 1. The default: the user's data folder.
save 1 ALPHA "$DATA/SAVE/ALPHA.svg"
[ "$(stat -c %a "$DATA")" = 700 ] || fail "the data folder is not owner-only: $(stat -c %a "$DATA")"
ls "$DATA/SAVE/RECORDINGS/"*.mrec >/dev/null 2>&1 || fail "no recording in $DATA/SAVE/RECORDINGS"
[ -f "$XDG_CONFIG_HOME/mirkholme/settings.ini" ] || fail "no settings file written"
for name in OLDHERO KEPT; do
  cmp -s "$OLD/$name.svg" "$DATA/SAVE/$name.svg" || fail "the old character $name was not copied"
done
[ ! -e "$OLD/ALPHA.svg" ] && [ -z "$(ls "$HOME")" ] || fail "a save went beside the program or into the working folder"
grep -q "copied 2 characters of an earlier version from $OLD to $DATA/SAVE: KEPT, OLDHERO" "$E2E_WORK/run1.err" ||
  fail "the copy was not said: $(cat "$E2E_WORK/run1.err")"
echo "data_folder_e2e: ALPHA saved in $DATA/SAVE (owner-only), the old KEPT and OLDHERO copied"

# 1b. A second game on the same data folder, while the first runs, is
# refused with the reason in the Error box (and on standard error) and
# status 1; the first plays on.
start_program "$PROGRAM"
FIRST=$GAME FIRST_WID=$WID
(cd "$HOME" && SDL_AUDIODRIVER=dummy exec "$PROGRAM") >/dev/null 2>"$E2E_WORK/second.err" &
SECOND=$!
E2E_PIDS+=($SECOND)
wait_for "$E2E_START_SECONDS" find_box Error || fail "no Error box for a second game on the data folder"
WID=$(($(find_box Error)))
import -window root "$OUT_DIR/data_folder_in_use.png" 2>/dev/null
focus_window
press Return
wait_for "$E2E_STEP_SECONDS" eval '! kill -0 $SECOND 2>/dev/null' || fail "the second game did not end after its Error box"
wait "$SECOND"
status=$?
[ $status -eq 1 ] || fail "the second game ended with status $status, not 1"
grep -q "already running with the data folder" "$E2E_WORK/second.err" && grep -qx "$DATA" "$E2E_WORK/second.err" ||
  fail "the second game did not say why: $(cat "$E2E_WORK/second.err")"
GAME=$FIRST WID=$FIRST_WID
game_running || fail "the first game ended when the second was refused"
focus_window
wait_for "$E2E_STEP_SECONDS" eval 'shot && on_title' || fail "the first game does not show its title"
leave_game
echo "data_folder_e2e: a second game on the data folder is refused with the reason; the first plays on"

# 2. --data-dir: a folder that has its own KEPT, which stays as it is.
mkdir -p "$E2E_WORK/chosen/SAVE"
printf 'the kept one' >"$E2E_WORK/chosen/SAVE/KEPT.svg"
save 2 BETA "$E2E_WORK/chosen/SAVE/BETA.svg" --data-dir "$E2E_WORK/chosen"
[ ! -e "$DATA/SAVE/BETA.svg" ] || fail "--data-dir: BETA went to the default folder too"
[ "$(cat "$E2E_WORK/chosen/SAVE/KEPT.svg")" = "the kept one" ] || fail "a character of the data folder was overwritten"
cmp -s "$OLD/OLDHERO.svg" "$E2E_WORK/chosen/SAVE/OLDHERO.svg" || fail "--data-dir: OLDHERO was not copied"
[ "$(cat "$OLD/KEPT.svg")" = "old kept bytes" ] && [ -f "$OLD/OLDHERO.svg" ] || fail "the old folder was changed"
grep -q "has its own: KEPT" "$E2E_WORK/run2.err" || fail "the kept character was not named: $(cat "$E2E_WORK/run2.err")"
echo "data_folder_e2e: BETA saved in --data-dir's folder, its own KEPT left alone"

# 3. A portable game: data beside the program, settings too.
touch "$GAME_COPY/portable.txt"
save 3 GAMMA "$OLD/GAMMA.svg"
[ ! -e "$DATA/SAVE/GAMMA.svg" ] || fail "portable: GAMMA went to the home's folder"
[ -f "$GAME_COPY/settings.ini" ] || fail "portable: no settings beside the program"
rm "$GAME_COPY/portable.txt"
echo "data_folder_e2e: GAMMA saved beside the portable program"

# 4. MIRKHOLME_DATA_DIR, and a second start in the default folder, which
# says nothing more of the old characters. Neither needs a window.
(cd "$HOME" && MIRKHOLME_DATA_DIR="$E2E_WORK/variable" env -u DISPLAY "$PROGRAM") >/dev/null 2>"$E2E_WORK/variable.err"
(cd "$HOME" && env -u DISPLAY "$PROGRAM") >/dev/null 2>"$E2E_WORK/default.err"
cmp -s "$OLD/OLDHERO.svg" "$E2E_WORK/variable/SAVE/OLDHERO.svg" ||
  fail "MIRKHOLME_DATA_DIR: the folder was not the data folder"
[ "$(stat -c %a "$E2E_WORK/variable")" = 700 ] || fail "MIRKHOLME_DATA_DIR: the folder made is not owner-only"
grep -q "copied\|has its own" "$E2E_WORK/default.err" && fail "the copy was said again: $(cat "$E2E_WORK/default.err")"
echo "data_folder_e2e: MIRKHOLME_DATA_DIR chooses the folder; the copy is said once"
