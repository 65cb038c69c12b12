#!/usr/bin/env bash
# The title music and the gong reach the sound output: ALSA's file plugin
# stands in for a sound card, the Win32 backend plays both through waveOut
# under Wine, and the file that comes out holds the music from its first
# sample on and, mixed into it, the gong.
#   sound_output_test.sh TEST_PROGRAM GAME_DIR WORK_DIR   (WINEPREFIX set)
set -uo pipefail
TEST_PROGRAM=${1:?test program} GAME_DIR=${2:?game folder} WORK=${3:?work folder}
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v python3 >/dev/null || fail "python3 is missing"
rm -rf "$WORK" && mkdir -p "$WORK/home" || fail "cannot make $WORK"
cat >"$WORK/home/.asoundrc" <<ALSA
pcm.!default {
  type file
  slave.pcm "null"
  file "$WORK/sound.wav"
  format "wav"
}
ALSA
(cd "$GAME_DIR" && HOME="$WORK/home" MIRK_SOUND_SECONDS=1 \
  wine "$TEST_PROGRAM" --gtest_filter=Win32Sound.PlaysWhenThereIsADeviceAndStaysSilentWhenNot) \
  >"$WORK/test.out" 2>"$WORK/test.err" || { cat "$WORK/test.out"; fail "the test program failed"; }
grep -q "SKIPPED" "$WORK/test.out" && fail "waveOut found no device in ALSA's file plugin"
[ -s "$WORK/sound.wav" ] || fail "nothing reached the output"

python3 "$(dirname "$0")/sound_check.py" "$WORK/sound.wav" \
  "$GAME_DIR/MEDIA/MUSIC/sound.wav" "$GAME_DIR/MEDIA/SOUNDS/GONG/sound.wav"
status=$?
[ $status -eq 0 ] || fail "see above"
echo "sound_output_test: the title music and the gong reached the output"
