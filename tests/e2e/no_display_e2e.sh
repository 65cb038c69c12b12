#!/usr/bin/env bash
# Without a display and without an audio device, both programs fail at once
# with the failing step's text on standard error and status 1: no invisible
# window, no message box that nobody could close.
# Usage: no_display_e2e.sh GAME_DIR
set -u
. "$(dirname "$0")/lib.sh"
cd "$1" || fail "no game folder $1"
for program in mirkholme-windowed mirkholme; do
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER \
    timeout 20 "./$program" >"$E2E_WORK/out" 2>"$E2E_WORK/game.err"
  status=$?
  [ $status -eq 1 ] || fail "$program: exit status $status, not 1"
  grep -q -e "Could not create main window." -e "Could not open display." "$E2E_WORK/game.err" ||
    fail "$program: no failure text on stderr"
done
echo "no-display test passed"
