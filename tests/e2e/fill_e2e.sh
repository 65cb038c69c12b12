#!/usr/bin/env bash
# scaling = fill on the desktops players have, 1920x1080 and 1366x768, through
# both ways frames reach the screen (the graphics driver and plain copies
# into the window): fill is chosen on the settings page, whose picture in a
# window at a whole multiple is read back as the game drew it; then F11
# fills the screen, and the full-screen picture must show it sharply
# (sharp_check.py: every picture pixel a solid core as wide as its
# neighbours' within one screen pixel, at most one blended screen pixel at
# each edge).
# Usage: fill_e2e.sh GAME_DIR OUT_DIR (the screenshots are
# OUT_DIR/fill_<screen>_<renderer>.png)
set -u
GAME_DIR=${1:?game folder}
OUT_DIR=${2:?folder for the screenshots}
if [ -z "${3:-}" ]; then
  # One desktop each.
  for screen in 1920x1080 1366x768; do "$0" "$GAME_DIR" "$OUT_DIR" "$screen" || exit 1; done
  echo "fill test passed"
  exit 0
fi
E2E_SCREEN="$3x24"
. "$(dirname "$0")/lib.sh"
mkdir -p "$OUT_DIR"
need_tools Xvfb xdotool xwd convert openbox wmctrl python3

start_desktop
prepare_game "$GAME_DIR"
for renderer in software accelerated; do
  mkdir -p "$XDG_CONFIG_HOME/mirkholme"
  printf 'renderer = %s\n' "$renderer" >"$XDG_CONFIG_HOME/mirkholme/settings.ini"
  : >"$E2E_WORK/game.err"
  MIRK_TRACE=1 start_game
  grep -q "presenting through" "$E2E_WORK/game.err" || fail "no renderer named"
  # The settings page holds still: its scaling row to fill.
  press_until "$E2E_STEP_SECONDS" 3 '[ "$(text row0)" = "SETTINGS" ]' o || fail "O did not open the settings page"
  press Down Return
  wait_for "$E2E_STEP_SECONDS" eval 'shot && [ "$(text row25)" = "IN FORCE, WRITTEN TO SETTINGS.INI" ]' || fail "fill was not chosen"
  grep -qx "scaling = fill" "$XDG_CONFIG_HOME/mirkholme/settings.ini" || fail "fill was not written"
  # In the window the scale is whole: the shot is the picture itself.
  cp "$LOGICAL" "$E2E_WORK/picture.ppm"
  press F11
  wait_for "$E2E_STEP_SECONDS" at_least "$E2E_WORK/game.err" "presenting full screen" 1 || fail "F11 did not go full screen"
  geometry_is() { [ "$(xdotool getwindowgeometry "$WID" | awk '/Geometry/ { print $2 }')" = "$1" ]; }
  wait_for "$E2E_STEP_SECONDS" geometry_is "$3" || fail "full screen is not $3"
  name="fill_$3_$renderer"
  # Until the full-screen picture is drawn (the switch repaints it).
  sharp() {
    xwd -id "$WID" -silent >"$E2E_WORK/full.xwd" && convert "xwd:$E2E_WORK/full.xwd" "$E2E_WORK/full.ppm" &&
      "$E2E_PYTHON" "$E2E_DIR/sharp_check.py" "$E2E_WORK/full.ppm" "$E2E_WORK/picture.ppm" >"$E2E_WORK/sharp.txt"
  }
  wait_for "$E2E_STEP_SECONDS" sharp || fail "$renderer at $3 is not sharp: $(cat "$E2E_WORK/sharp.txt")"
  convert "$E2E_WORK/full.ppm" "$OUT_DIR/$name.png"
  echo "$name: $(grep "presenting through" "$E2E_WORK/game.err" | head -n1): $(cat "$E2E_WORK/sharp.txt")"
  # Back to the title, and Esc there ends the game (the keys wait their turn).
  press Escape Escape
  wait_for "$E2E_STEP_SECONDS" eval '! game_running' || fail "Esc did not end the game"
done
