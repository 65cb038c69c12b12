#!/usr/bin/env bash
# Where the real program keeps its characters, with HOME and the XDG homes
# in a scratch folder and the program started from another folder, as a
# desktop menu starts it. A new character made and saved on the screen is
# found in $XDG_DATA_HOME/mirkholme/SAVE (the folder owner-only), with
# --data-dir DIR in DIR/SAVE, with MIRKHOLME_DATA_DIR in its folder, and with
# a portable.txt beside the program in the SAVE beside it. Characters of an
# earlier version in a SAVE beside the program are copied into the data
# folder on the first start, never over one of the same name, and said once.
#
#   data_folder_e2e.sh GAME_DIR OUT_DIR
set -uo pipefail
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
mkdir -p "$OUT_DIR"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/player.sh"

for tool in Xvfb xdotool import convert identify openbox cmp stat; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
[ -x "$GAME_DIR/mirkholme-windowed" ] || fail "no game in $GAME_DIR"
[ -d "$GAME_DIR/MEDIA" ] || fail "the game folder has no media"

# The player's own choice of data folder is what is tested here.
unset MIRKHOLME_DATA_DIR
mkdir -p "$HOME"
GAME="$E2E_WORK/game"
mkdir -p "$GAME/SAVE"
cp -r "$GAME_DIR/mirkholme-windowed" "$GAME_DIR/MEDIA" "$GAME/"
TEXT_FONTS="$GAME/MEDIA/FONTS"
SHOT="$E2E_WORK/shot.png"
DATA="$XDG_DATA_HOME/mirkholme"

# An earlier version's folder beside the program, with two characters.
printf 'old hero bytes' >"$GAME/SAVE/OLDHERO.svg"
printf 'old kept bytes' >"$GAME/SAVE/KEPT.svg"

RUN=0
# run_game ARGS...: starts the program from the home folder, under the
# current environment, with its standard error in $E2E_WORK/run<N>.err.
run_game() {
  RUN=$((RUN + 1))
  (cd "$HOME" && SDL_AUDIODRIVER=dummy exec "$GAME/mirkholme-windowed" "$@") \
    >"$E2E_WORK/run$RUN.out" 2>"$E2E_WORK/run$RUN.err" &
  GAME_PID=$!
  E2E_PIDS+=($GAME_PID)
  wait_window 20 || fail "run $RUN: no game window: $(cat "$E2E_WORK/run$RUN.err")"
}

# save_and_leave NAME FILE: a new character saved, then Esc on the title.
save_and_leave() {
  play_until saved "$1" "$2" || fail "run $RUN: $1 was not saved as $2; the last steps:
$(play_trail)"
  press Escape
  wait_for 10 eval '! kill -0 $GAME_PID 2>/dev/null' || fail "run $RUN: Esc on the title did not end the game"
  wait "$GAME_PID" 2>/dev/null
  local status=$?
  [ $status -eq 0 ] || fail "run $RUN: the game ended with status $status"
}

start_desktop

# 1. The default: the user's data folder.
run_game
save_and_leave ALPHA "$DATA/SAVE/ALPHA.svg"
cp "$SHOT" "$OUT_DIR/data_folder_title.png"
[ "$(stat -c %a "$DATA")" = 700 ] || fail "the data folder is not owner-only: $(stat -c %a "$DATA")"
ls "$DATA/SAVE/RECORDINGS/"*.mrec >/dev/null 2>&1 || fail "no recording in $DATA/SAVE/RECORDINGS"
[ -f "$XDG_CONFIG_HOME/mirkholme/settings.ini" ] || fail "no settings file written"
for name in OLDHERO KEPT; do
  cmp -s "$GAME/SAVE/$name.svg" "$DATA/SAVE/$name.svg" || fail "the old character $name was not copied"
done
[ ! -e "$GAME/SAVE/ALPHA.svg" ] && [ ! -e "$HOME/SAVE" ] || fail "a save went beside the program or into the working folder"
grep -q "copied 2 characters of an earlier version from $GAME/SAVE to $DATA/SAVE: KEPT, OLDHERO" "$E2E_WORK/run1.err" ||
  fail "the copy was not said: $(cat "$E2E_WORK/run1.err")"
echo "data_folder_e2e: ALPHA saved in $DATA/SAVE (owner-only), the old KEPT and OLDHERO copied"

# 2. --data-dir: a folder that has its own KEPT, which stays as it is.
mkdir -p "$E2E_WORK/chosen/SAVE"
printf 'the kept one' >"$E2E_WORK/chosen/SAVE/KEPT.svg"
run_game --data-dir "$E2E_WORK/chosen"
save_and_leave BETA "$E2E_WORK/chosen/SAVE/BETA.svg"
[ ! -e "$DATA/SAVE/BETA.svg" ] || fail "--data-dir: BETA went to the default folder too"
[ "$(cat "$E2E_WORK/chosen/SAVE/KEPT.svg")" = "the kept one" ] || fail "a character of the data folder was overwritten"
cmp -s "$GAME/SAVE/OLDHERO.svg" "$E2E_WORK/chosen/SAVE/OLDHERO.svg" || fail "--data-dir: OLDHERO was not copied"
[ "$(cat "$GAME/SAVE/KEPT.svg")" = "old kept bytes" ] && [ -f "$GAME/SAVE/OLDHERO.svg" ] ||
  fail "the old folder was changed"
grep -q "has its own: KEPT" "$E2E_WORK/run2.err" || fail "the kept character was not named: $(cat "$E2E_WORK/run2.err")"
echo "data_folder_e2e: BETA saved in --data-dir's folder, its own KEPT left alone"

# 3. A portable game: data beside the program, settings too.
touch "$GAME/portable.txt"
run_game
save_and_leave GAMMA "$GAME/SAVE/GAMMA.svg"
[ ! -e "$DATA/SAVE/GAMMA.svg" ] || fail "portable: GAMMA went to the home's folder"
[ -f "$GAME/settings.ini" ] || fail "portable: no settings beside the program"
rm "$GAME/portable.txt"
echo "data_folder_e2e: GAMMA saved beside the portable program"

# 4. MIRKHOLME_DATA_DIR, and a second start in the default folder, which
# says nothing more of the old characters. Neither needs a window.
for run in variable default; do
  if [ $run = variable ]; then
    (cd "$HOME" && MIRKHOLME_DATA_DIR="$E2E_WORK/variable" env -u DISPLAY "$GAME/mirkholme-windowed") \
      >/dev/null 2>"$E2E_WORK/$run.err"
  else
    (cd "$HOME" && env -u DISPLAY "$GAME/mirkholme-windowed") >/dev/null 2>"$E2E_WORK/$run.err"
  fi
done
cmp -s "$GAME/SAVE/OLDHERO.svg" "$E2E_WORK/variable/SAVE/OLDHERO.svg" ||
  fail "MIRKHOLME_DATA_DIR: the folder was not the data folder"
[ "$(stat -c %a "$E2E_WORK/variable")" = 700 ] || fail "MIRKHOLME_DATA_DIR: the folder made is not owner-only"
grep -q "copied\|has its own" "$E2E_WORK/default.err" && fail "the copy was said again: $(cat "$E2E_WORK/default.err")"
echo "data_folder_e2e: MIRKHOLME_DATA_DIR chooses the folder; the copy is said once"
