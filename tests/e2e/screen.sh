# Sourced by lib.sh: screenshots of the game's window read as its logical
# 640x480 screen. The window shows that screen scaled by whole numbers with
# nearest pixels and letterboxed, so cutting and sampling it back gives its
# pixels exactly; then the game's text is read off it cell by cell
# (screen.py).
#
#   shot [WINDOW]        screenshot of WINDOW (default $WID) into $LOGICAL,
#                        its text into $SCREEN_TEXT
#   brightness X Y W H   mean brightness (0..1) of a region of the last shot
#   lit X Y W H [MIN]    the region's brightness is above MIN (0.02)
#   text PLACE           the text at PLACE in the last shot (see below)
#   message N            the text of message line N (1..5)
#   shows TEXT [PLACE]   TEXT stands somewhere (or at PLACE) in the last shot
#   keep_shot FILE       the last shot as a PNG in $OUT_DIR
#
# Places: rowN is the N-th row of 16-pixel cells across the whole screen
# (0..29; the menus, the death screen and the message window, rows 20..24),
# panelN the same row of the status panel (0..19), `effects` the effects
# line under the view, `monster` the monster's line under the panel and
# `level` the level line.
SHOT="$E2E_WORK/shot.xwd"
LOGICAL="$E2E_WORK/logical.ppm"
SCREEN_TEXT="$E2E_WORK/screen.txt"
FONTS="$E2E_WORK/fonts"
# The system's own interpreter when there is one: it starts at once, where a
# version manager's wrapper takes longer than reading the screen.
E2E_PYTHON=$(command -v /usr/bin/python3 || command -v python3)

TEXT_PLACES=(effects=0,304,22,blue monster=368,304,17,invert level=368,454,17,invert)
for _row in $(seq 0 29); do TEXT_PLACES+=("row$_row=0,$((16 * _row)),40,plain"); done
for _row in $(seq 0 19); do TEXT_PLACES+=("panel$_row=368,$((16 * _row)),17,plain"); done
unset _row

# The game's font pictures as PPM, once (from the game copy's MEDIA).
screen_fonts() {
  [ -f "$FONTS/blue.ppm" ] && return 0
  mkdir -p "$FONTS"
  local font
  for font in plain invert blue; do
    convert "$GAME_COPY/MEDIA/FONTS/$font.png" "$FONTS/$font.ppm" || return 1
  done
}

shot() {
  xwd -id "${1:-$WID}" -silent >"$SHOT" 2>/dev/null || return 1
  screen_fonts || return 1
  "$E2E_PYTHON" -S "$E2E_DIR/screen.py" "$SHOT" "$LOGICAL" "$FONTS" "${TEXT_PLACES[@]}" >"$SCREEN_TEXT"
}

brightness() {
  convert "$LOGICAL" -crop "${3}x${4}+${1}+${2}" +repage -colorspace Gray -format "%[fx:mean]" info:
}

lit() {
  awk -v v="$(brightness "$1" "$2" "$3" "$4")" -v t="${5:-0.02}" 'BEGIN { exit !(v > t) }'
}

text() {
  sed -n "s/^$1: //p" "$SCREEN_TEXT"
}

message() { text "row$((19 + $1))"; }

shows() {
  if [ $# -gt 1 ]; then
    text "$2" | grep -qF -- "$1"
  else
    grep -qF -- "$1" "$SCREEN_TEXT"
  fi
}

keep_shot() {
  convert "$LOGICAL" "$OUT_DIR/$1"
}
