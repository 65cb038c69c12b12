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

python3 - "$WORK/sound.wav" "$GAME_DIR/MEDIA/MUSIC/sound.wav" "$GAME_DIR/MEDIA/SOUNDS/GONG/sound.wav" <<'PY'
import struct, sys

def read(path):
    """Rate and mono samples of a WAV file; the plugin's file is left open by
    the test, so its length fields may still be 0: the data runs to the end."""
    data = open(path, 'rb').read()
    at, fmt = 12, None
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack('<I', data[at + 4:at + 8])[0]
        if kind == b'fmt ':
            fmt = struct.unpack('<HHIIHH', data[at + 8:at + 24])
        elif kind == b'data':
            body = data[at + 8:] if size == 0 or at + 8 + size > len(data) else data[at + 8:at + 8 + size]
            channels, rate, bits = fmt[1], fmt[2], fmt[5]
            assert fmt[0] == 1 and bits == 16, fmt
            n = len(body) // (2 * channels)
            s = struct.unpack('<%dh' % (n * channels), body[:n * 2 * channels])
            return rate, [sum(s[i * channels:(i + 1) * channels]) / channels for i in range(n)]
        at += 8 + size + (size & 1)
    sys.exit('%s: no sound data' % path)

def correlation(a, b):
    n = min(len(a), len(b))
    ab = sum(a[i] * b[i] for i in range(n))
    aa = sum(x * x for x in a[:n])
    bb = sum(y * y for y in b[:n])
    return ab / ((aa * bb) ** 0.5 or 1)

rate, out = read(sys.argv[1])
music_rate, music = read(sys.argv[2])
gong_rate, gong = read(sys.argv[3])
if not rate == music_rate == gong_rate:
    sys.exit('the output runs at %d Hz, the sounds at %d and %d' % (rate, music_rate, gong_rate))
start = next((i for i, v in enumerate(out) if v), None)
if start is None:
    sys.exit('the output is silent')
n = rate  # the first second
music_part = correlation(out[start:start + n], music)
# What is left without the music is the gong, started at once or one buffer later.
rest = [out[start + i] - music[i] for i in range(min(n + 4096, len(out) - start, len(music)))]
first = next((i for i, v in enumerate(rest) if v), None)
if first is None:
    sys.exit('only the music reached the output')
# The gong may open with a few silent samples: the best match near there.
gong_part, gong_start = max((correlation(rest[lag:lag + n], gong), lag) for lag in range(max(0, first - 16), first + 1))
print('first sound %.3f s into the output; music %.3f; gong %d frames later, %.3f'
      % (start / rate, music_part, gong_start, gong_part))
if music_part < 0.5 or gong_part < 0.95 or gong_start > 2048:
    sys.exit('the output does not hold both sounds')
PY
status=$?
[ $status -eq 0 ] || fail "see above"
echo "sound_output_test: the title music and the gong reached the output"
