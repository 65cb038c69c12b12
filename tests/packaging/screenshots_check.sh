#!/usr/bin/env bash
# The release's screenshots, as mirkholme-shots makes them: the title and a
# play screen, each 1280x960 (the 640x480 screen, every pixel doubled), and
# the same bytes when made again.
#
#   screenshots_check.sh SHOTS_PROGRAM MEDIA_DIR
set -uo pipefail
SHOTS=${1:?mirkholme-shots}
MEDIA=${2:?MEDIA folder}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/mirk-shots-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "screenshots_check: $*" >&2; exit 1; }
for run in one two; do
  "$SHOTS" "$MEDIA" "$WORK/$run" || fail "mirkholme-shots failed"
done
for picture in title play; do
  shot="$WORK/one/$picture.png"
  size=$(identify -format '%wx%h' "$shot") || fail "$picture.png is no picture"
  [ "$size" = 1280x960 ] || fail "$picture.png is $size"
  cmp "$shot" "$WORK/two/$picture.png" || fail "$picture.png came out other bytes the second time"
  # Doubled: halved and doubled again, it is the same picture.
  convert "$shot" -sample 50% -sample 200% "$WORK/again.png"
  [ "$(compare -metric AE "$shot" "$WORK/again.png" null: 2>&1)" = 0 ] ||
    fail "$picture.png is not the screen with every pixel doubled"
done
cmp -s "$WORK/one/title.png" "$WORK/one/play.png" && fail "the title and the play screen are the same picture"
echo "screenshots_check: title.png and play.png, 1280x960, every pixel doubled, the same bytes twice"
