# Sourced by the e2e scripts (through lib.sh or on its own).
# Screenshots of the window: the logical 640x480 picture is scaled into it
# and letterboxed. Scripts set SHOT to their screenshot file; `shot` takes
# one of window WID, `measure` reads its scale and offsets, and
# `brightness x y w h` gives the mean brightness (0..1) of a region of the
# logical picture.
SCALE=1 OX=0 OY=0
shot() { import -window "$WID" "$SHOT" 2>/dev/null; }
measure() {
  local w h
  read -r w h < <(identify -format "%w %h" "$SHOT")
  SCALE=$(awk -v w="$w" -v h="$h" 'BEGIN { s = w / 640; if (h / 480 < s) s = h / 480; print s }')
  OX=$(awk -v w="$w" -v s="$SCALE" 'BEGIN { print int((w - 640 * s) / 2) }')
  OY=$(awk -v h="$h" -v s="$SCALE" 'BEGIN { print int((h - 480 * s) / 2) }')
}
brightness() {
  local geometry
  geometry=$(awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v s="$SCALE" -v ox="$OX" -v oy="$OY" \
    'BEGIN { printf "%dx%d+%d+%d", w * s, h * s, ox + x * s, oy + y * s }')
  convert "$SHOT" -crop "$geometry" +repage -colorspace Gray -format "%[fx:mean]" info:
}
