#!/usr/bin/env bash
# Without a display and without an audio device, both programs fail at once
# with the failing step's text and its reason on standard error and status 1:
# no invisible window, no message box that nobody could close. Without its
# MEDIA folder the game ends the same way, naming the folder.
# Usage: no_display_e2e.sh GAME_DIR
set -u
. "$(dirname "$0")/lib.sh"
cd "$1" || fail "no game folder $1"
for program in mirkholme-windowed mirkholme; do
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER \
    timeout "$E2E_START_SECONDS" "./$program" >"$E2E_WORK/out" 2>"$E2E_WORK/game.err"
  status=$?
  [ $status -eq 1 ] || fail "$program: exit status $status, not 1"
  grep -q -e "Could not create main window." -e "Could not open display." "$E2E_WORK/game.err" ||
    fail "$program: no failure text on stderr"
  grep -q "no window: no display" "$E2E_WORK/game.err" || fail "$program: the reason is not named"
done

# A copy of the programs without MEDIA beside them.
mkdir -p "$E2E_WORK/bare"
cp mirkholme-windowed "$E2E_WORK/bare/"
env -u DISPLAY -u WAYLAND_DISPLAY MIRKHOLME_DATA_DIR="$E2E_WORK/data" \
  timeout "$E2E_START_SECONDS" "$E2E_WORK/bare/mirkholme-windowed" >"$E2E_WORK/out" 2>"$E2E_WORK/game.err"
status=$?
[ $status -eq 1 ] || fail "without MEDIA: exit status $status, not 1"
grep -q 'Error: Missing or incorrect folder: "MEDIA" (looked for '"$E2E_WORK/bare/MEDIA" "$E2E_WORK/game.err" ||
  fail "without MEDIA: the folder is not named"
echo "no-display test passed"
