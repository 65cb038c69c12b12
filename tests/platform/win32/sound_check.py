"""Checks that sounds of the game are in a recorded output.

    sound_check.py OUTPUT.wav MUSIC.wav [GONG.wav]

OUTPUT.wav is what ALSA's file plugin wrote (its length fields may still be 0
while the program runs: the data then runs to the end of the file). From the
output's first sound on it must match the music; with GONG.wav, what is left
once the music is taken away must match the gong, started with the music or
at most one output buffer later. Exits 1 with the reason when not.
"""
import struct
import sys


def read(path):
    """The rate and the samples (channels averaged) of a 16-bit PCM WAV file."""
    data = open(path, 'rb').read()
    at, fmt = 12, None
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack('<I', data[at + 4:at + 8])[0]
        if kind == b'fmt ':
            fmt = struct.unpack('<HHIIHH', data[at + 8:at + 24])
        elif kind == b'data' and fmt:
            body = data[at + 8:] if size == 0 or at + 8 + size > len(data) else data[at + 8:at + 8 + size]
            tag, channels, rate, bits = fmt[0], fmt[1], fmt[2], fmt[5]
            if tag != 1 or bits != 16:
                sys.exit('%s: not 16-bit PCM' % path)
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


def main(args):
    rate, out = read(args[0])
    music_rate, music = read(args[1])
    if rate != music_rate:
        sys.exit('the output runs at %d Hz, the music at %d' % (rate, music_rate))
    start = next((i for i, v in enumerate(out) if v), None)
    if start is None:
        sys.exit('the output is silent')
    n = rate // 2  # half a second
    music_part = correlation(out[start:start + n], music)
    print('first sound %.3f s into the output; the music matches %.3f' % (start / rate, music_part))
    if len(args) < 3:
        if music_part < 0.95:
            sys.exit('the output is not the music')
        return
    gong_rate, gong = read(args[2])
    if gong_rate != rate:
        sys.exit('the gong runs at %d Hz' % gong_rate)
    rest = [out[start + i] - music[i] for i in range(min(n + 4096, len(out) - start, len(music)))]
    first = next((i for i, v in enumerate(rest) if v), None)
    if first is None:
        sys.exit('only the music reached the output')
    # The gong may open with a few silent samples: the best match near there.
    gong_part, lag = max((correlation(rest[k:k + n], gong), k) for k in range(max(0, first - 16), first + 1))
    print('the gong %d frames after the music, matching %.3f' % (lag, gong_part))
    if music_part < 0.5 or gong_part < 0.95 or lag > 2048:
        sys.exit('the output does not hold both sounds')


if __name__ == '__main__':
    main(sys.argv[1:])
