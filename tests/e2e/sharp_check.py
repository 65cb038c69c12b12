#!/usr/bin/env python3
"""Checks that a screenshot shows the game's 640x480 picture filled sharply.

    sharp_check.py SCREEN.ppm PICTURE.ppm [X Y W H]

SCREEN.ppm is the screen (or the window, or the page) as shown; PICTURE.ppm
the 640x480 picture it shows; X Y W H where the picture lies on the screen
(default: as large as fits, centred, keeping the shape: fill scaling).

Along every screen row that shows one picture row (and every column that
shows one picture column) with enough edges to tell: each run of equal
picture pixels is a solid core of screen pixels showing its colour alone, in
order, with at most one blended screen pixel at each edge between two runs,
a blend mixing just those two; every run as wide on the screen as the scale
says within half a screen pixel (its core and its shares of the blends at
its edges together), so no pixel is two screen pixels wide beside one of
three; single picture pixels' cores within one screen pixel of each other.
Prints what it checked; exits 1 naming the first fault.
"""
import sys

WIDTH, HEIGHT = 640, 480
SOLID = 2          # a channel this close to the picture's is the picture's
MIX = 0.06         # how far a blend may be from an exact mix of its two
EVEN = 0.4         # how far a run's width may be from the scale's (sharp filling: a third)
EDGES = 6          # a line needs this many edges to be checked
LINES = 160        # lines checked each way at most, spread evenly
REACH = 0.6        # picture pixels a screen pixel's filter reaches each way


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit("%s: not an 8-bit binary PPM" % path)
    w, h = int(fields[1]), int(fields[2])
    raw = data[at + 1:at + 1 + w * h * 3]
    return w, h, [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


def fill_rect(w, h):
    if w * HEIGHT <= h * WIDTH:
        pw, ph = w, w * HEIGHT // WIDTH
    else:
        pw, ph = h * WIDTH // HEIGHT, h
    return (w - pw) // 2, (h - ph) // 2, pw, ph


def near(a, b):
    return all(abs(x - y) <= SOLID for x, y in zip(a, b))


def mix_of(a, b, shown):
    """(share of b, distance from the exact mix) of a blend of a and b."""
    best, share = 0, 0.0
    for ca, cb, cs in zip(a, b, shown):
        if abs(cb - ca) > best:
            best, share = abs(cb - ca), (cs - ca) / (cb - ca)
    miss = max(-share, share - 1, 0)
    for ca, cb, cs in zip(a, b, shown):
        miss += abs(ca + (cb - ca) * share - cs) / 255
    return share, miss


def runs(line):
    """The line's runs of equal pixels: [start, end, colour]."""
    out = []
    for i, p in enumerate(line):
        if out and out[-1][2] == p:
            out[-1][1] = i + 1
        else:
            out.append([i, i + 1, p])
    return out


def check_line(picture, shown, scale):
    """None when `shown` shows the picture line `picture` sharply, else why;
    and the widest deviation of a run's width from the scale's."""
    segs = runs(picture)
    core = [0] * len(segs)
    width = [0.0] * len(segs)
    seg = 0          # the run the walk is in, or has passed last
    last = -1        # the run of the last solid screen pixel
    blended = []
    for i, p in enumerate(shown):
        # The run this screen pixel belongs to, or one of its neighbours.
        while seg + 1 < len(segs) and (i + 0.5) / scale >= segs[seg + 1][0]:
            seg += 1
        solid = -1
        for s in (seg, seg - 1, seg + 1):
            if 0 <= s < len(segs) and near(segs[s][2], p):
                solid = s
                break
        if solid < 0:
            if last < 0:
                return "screen pixel %d blends before any solid one" % i, 0
            blended.append(i)
            continue
        if solid < last:
            return "run %d comes again at screen pixel %d" % (solid, i), 0
        if solid != last and core[solid]:
            return "run %d is cut in two at screen pixel %d" % (solid, i), 0
        if last >= 0 and blended:
            if solid == last:
                return "a blend inside run %d at screen pixel %d" % (solid, blended[0]), 0
            if len(blended) > solid - last:
                return "%d blended screen pixels between runs %d and %d" % (len(blended), last, solid), 0
            for b in blended:
                best = None
                for s in range(last, solid):
                    share, miss = mix_of(segs[s][2], segs[s + 1][2], shown[b])
                    if best is None or miss < best[1]:
                        best = (share, miss, s)
                if best[1] > MIX:
                    return "screen pixel %d mixes no two neighbouring runs" % b, 0
                width[best[2]] += 1 - best[0]
                width[best[2] + 1] += best[0]
        core[solid] += 1
        width[solid] += 1
        last = solid
        blended = []
    if blended:
        return "the line ends in a blend", 0
    worst = 0.0
    for s, (start, end, _) in enumerate(segs):
        if s == 0 or s == len(segs) - 1:
            continue  # the line's ends take their blends alone
        off = abs(width[s] - (end - start) * scale)
        worst = max(worst, off)
        if off > EVEN:
            return "run %d (%d picture pixels) is %.2f screen pixels wide at %.3fx" % (
                s, end - start, width[s], scale), worst
        if scale >= 2 and core[s] == 0:
            return "run %d has no solid core" % s, worst
        if s + 1 < len(segs) - 1 and end - start == 1 and segs[s + 1][1] - segs[s + 1][0] == 1 \
                and abs(core[s] - core[s + 1]) > 1:
            return "single pixels of cores %d and %d side by side" % (core[s], core[s + 1]), worst
    return None, worst


def alone(lines, o, shown, scale):
    """Whether the screen line `shown` shows picture line `o` of `lines`
    alone, not blended with a neighbouring line: where both lines are even
    around a place and differ there, the screen shows line o's colour; and
    every screen pixel is one of line o's pixels near it, or a mix of two
    neighbours along the line."""
    line, n = lines(o), len(lines(o))
    for b in (o - 1, o + 1):
        if b < 0 or b >= len_lines[0]:
            continue
        other = lines(b)
        for i, p in enumerate(shown):
            # Where the filter along the line reaches (a little more than
            # half a picture pixel each way) both lines are even.
            at = (i + 0.5) / scale
            lo, hi = max(0, int(at - REACH)), min(n - 1, int(at + REACH))
            if line[lo] == line[hi] and other[lo] == other[hi] and other[lo] != line[lo] and \
                    all(line[c] == line[lo] and other[c] == other[lo] for c in range(lo, hi + 1)) and \
                    not near(line[lo], p):
                return False
    for i, p in enumerate(shown):
        c = min(n - 1, int((i + 0.5) / scale))
        if any(near(line[j], p) for j in range(max(0, c - 1), min(n, c + 2))):
            continue
        if not any(mix_of(line[j], line[j + 1], p)[1] <= MIX for j in range(max(0, c - 1), min(n - 1, c + 1))):
            return False
    return True


len_lines = [0]


def edges(line):
    return sum(1 for a, b in zip(line, line[1:]) if a != b)


def main(argv):
    if len(argv) not in (3, 7):
        raise SystemExit(__doc__)
    sw, sh, screen = read_ppm(argv[1])
    pw, ph, picture = read_ppm(argv[2])
    if (pw, ph) != (WIDTH, HEIGHT):
        raise SystemExit("%s: not 640x480" % argv[2])
    x0, y0, w, h = [int(v) for v in argv[3:7]] if len(argv) == 7 else fill_rect(sw, sh)
    sx, sy = w / WIDTH, h / HEIGHT
    faults, worst, checked = [], 0.0, {}
    for direction in ("rows", "columns"):
        n_screen = h if direction == "rows" else w
        scale, other = (sy, sx) if direction == "rows" else (sx, sy)
        count = HEIGHT if direction == "rows" else WIDTH
        len_lines[0] = count
        if direction == "rows":
            def picture_line(o):
                return picture[o * WIDTH:(o + 1) * WIDTH]
        else:
            def picture_line(o):
                return picture[o::WIDTH]
        lines = []
        for j in range(n_screen):
            o = min(count - 1, int((j + 0.5) / scale))
            if edges(picture_line(o)) >= EDGES:
                lines.append((j, o))
        if not lines:
            raise SystemExit("sharp_check: no %s with %d edges in the picture" % (direction, EDGES))
        lines = lines[::max(1, len(lines) // LINES)]
        solid = 0
        for j, o in lines:
            if direction == "rows":
                shown = screen[(y0 + j) * sw + x0:(y0 + j) * sw + x0 + w]
            else:
                shown = [screen[(y0 + y) * sw + x0 + j] for y in range(h)]
            if not alone(picture_line, o, shown, other):
                continue  # a screen line between two picture lines
            solid += 1
            why, off = check_line(picture_line(o), shown, other)
            worst = max(worst, off)
            if why:
                faults.append("screen %s %d: %s" % (direction[:-1], j, why))
        # A sharp fill shows at least every other picture line alone.
        if solid * 5 < len(lines) * 2:
            faults.append("only %d of %d %s show one picture line alone" % (solid, len(lines), direction))
        checked[direction] = solid
    print("sharp_check: %dx%d at (%d,%d), %.3fx: %d rows and %d columns checked, widths within %.2f" % (
        w, h, x0, y0, sx, checked["rows"], checked["columns"], worst))
    if faults:
        for fault in faults[:10]:
            print("sharp_check: " + fault)
        sys.exit(1)


if __name__ == "__main__":
    main(sys.argv)
