# Sourced by the e2e scripts: text read off the screen. Each 16x16 cell of
# a line of the logical 640x480 picture is matched against the glyphs of the
# game's own fonts (the glyph that differs in the fewest pixels wins, '?'
# when none comes close), so a test waits for the words a player reads.
# Needs ImageMagick; TEXT_FONTS names the MEDIA/FONTS folder to read with.
TEXT_FONTS=${TEXT_FONTS:-}

# logical_shot WID FILE: the window's picture brought back to 640x480.
logical_shot() {
  local raw="$2.raw.png" w h geometry
  import -window "$1" "$raw" 2>/dev/null || return 1
  read -r w h < <(identify -format "%w %h\n" "$raw") || return 1
  geometry=$(awk -v w="$w" -v h="$h" 'BEGIN {
    s = w / 640; if (h / 480 < s) s = h / 480
    printf "%dx%d+%d+%d", 640 * s, 480 * s, int((w - 640 * s) / 2), int((h - 480 * s) / 2) }')
  convert "$raw" -crop "$geometry" +repage -sample '640x480!' "$2"
}

# A picture (or a part of it: ImageMagick's options before) as an ASCII
# bitmap: magenta (a font's key) and dark are 0.
_text_bits() {
  convert "$@" -fill black -opaque magenta -colorspace Gray -threshold 50% -negate -compress none pbm:-
}

# read_text PICTURE FONT:X:Y:CELLS...: for each region, the CELLS characters
# drawn from (X, Y) with FONT (plain, invert or blue), one line each.
read_text() {
  local picture=$1; shift
  local font
  for font in plain invert blue; do
    [ -s "$E2E_WORK/font-$font.pbm" ] || _text_bits "$TEXT_FONTS/$font.png" >"$E2E_WORK/font-$font.pbm"
  done
  # Only the band of rows the regions cover is read.
  local top=480 bottom=0 region y
  for region in "$@"; do
    y=$(echo "$region" | cut -d: -f3)
    [ "$y" -lt "$top" ] && top=$y
    [ $((y + 16)) -gt "$bottom" ] && bottom=$((y + 16))
  done
  _text_bits "$picture" -crop "640x$((bottom - top))+0+$top" +repage >"$E2E_WORK/screen.pbm" || return 1
  awk -v regions="$*" -v top="$top" '
    # Each bitmap becomes one string of 0s and 1s, row after row.
    FNR == 1 { name = FILENAME; sub(/.*\//, "", name); sub(/\.pbm$/, "", name); header = 3 }
    {
      line = $0
      while (header > 0 && match(line, /[^ \t]+/)) {
        if (header == 2) width[name] = substr(line, RSTART, RLENGTH)
        line = substr(line, RSTART + RLENGTH); --header
      }
      gsub(/[^01]/, "", line); data[name] = data[name] line
    }
    # Row `row` of the 16x16 cell at (x0, y0).
    function segment(n, x0, y0, row) { return substr(data[n], (y0 + row) * width[n] + x0 + 1, 16) }
    function ones(text,   t) { t = text; return gsub(/1/, "", t) }
    END {
      split("plain invert blue", fonts, " ")
      for (f = 1; f <= 3; ++f)
        for (g = 0; g < 96; ++g) {
          lit[f, g] = 0
          for (row = 0; row < 16; ++row) {
            glyph[f, g, row] = segment("font-" fonts[f], (g % 16) * 16, int(g / 16) * 16, row)
            lit[f, g] += ones(glyph[f, g, row])
          }
        }
      count = split(regions, list, " ")
      for (r = 1; r <= count; ++r) {
        split(list[r], part, ":")
        f = part[1] == "plain" ? 1 : part[1] == "invert" ? 2 : 3
        x = part[2]; y = part[3] - top; cells = part[4]
        out = ""
        for (c = 0; c < cells; ++c) {
          here = 0
          for (row = 0; row < 16; ++row) {
            cell[row] = segment("screen", x + c * 16, y, row)
            here += ones(cell[row])
          }
          best = -1; bestd = 257
          for (g = 0; g < 96; ++g) {
            if (lit[f, g] - here >= bestd || here - lit[f, g] >= bestd) continue
            d = 0
            for (row = 0; row < 16 && d < bestd; ++row) {
              if (cell[row] == glyph[f, g, row]) continue
              for (px = 1; px <= 16; ++px) d += substr(cell[row], px, 1) != substr(glyph[f, g, row], px, 1)
            }
            if (d < bestd) { bestd = d; best = g }
          }
          out = out (bestd <= 24 ? sprintf("%c", best + 32) : "?")
        }
        print out
      }
    }' "$E2E_WORK/font-plain.pbm" "$E2E_WORK/font-invert.pbm" "$E2E_WORK/font-blue.pbm" "$E2E_WORK/screen.pbm"
}
