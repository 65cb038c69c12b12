#!/usr/bin/env python3
"""Turns a dump of the game's window into its logical 640x480 screen (wider
with a pad's panel beside it) and reads the game's text off it.

The window shows the logical screen scaled by whole numbers with nearest
pixels and letterboxed, so taking one pixel of each block gives the screen
back exactly. The game draws text with bitmap fonts in 16x16 cells; where a
line stands on black, each cell is exactly one glyph of its font with the
key colour (magenta) shown as black, so a cell is looked up, not guessed.

    screen.py WINDOW.xwd SCREEN.ppm FONT_DIR NAME=X,Y,CELLS,FONT ...

WINDOW.xwd is the window as xwd dumps it (24-bit colour, 32 bits a pixel);
SCREEN.ppm receives the logical screen; FONT_DIR holds plain.ppm, invert.ppm
and blue.ppm (the game's font pictures), and their glyph tables once made. Prints "NAME: text" for each
request, trailing blanks dropped; a cell that is no glyph of the font reads
as a middle dot, which no font of the game has.
"""
import os
import pickle
import struct
import sys

# The logical screen: 640x480, or wider with the pad's panel beside the
# picture (MIRK_SCREEN_WIDTH, set by a test that plays with a pad).
WIDTH, HEIGHT, CELL = int(os.environ.get("MIRK_SCREEN_WIDTH", "640")), 480, 16
KEY = b"\xff\x00\xff"
BLACK = b"\x00\x00\x00"
UNKNOWN = "\u00b7"


def read_xwd(path):
    """(width, height, RGB bytes) of a 32-bit true-colour window dump."""
    with open(path, "rb") as f:
        data = f.read()
    h = struct.unpack(">25I", data[:100])
    header_size, depth, width, height, byte_order, bpp, stride = h[0], h[3], h[4], h[5], h[7], h[11], h[12]
    masks, ncolors = h[14:17], h[19]
    if bpp != 32 or depth < 24:
        raise SystemExit("%s: not a 24-bit window dump (depth %d, %d bits a pixel)" % (path, depth, bpp))
    start = header_size + 12 * ncolors
    pixels = data[start:start + stride * height]

    def byte_of(mask):
        shift = {0xFF: 0, 0xFF00: 1, 0xFF0000: 2, 0xFF000000: 3}[mask]
        return shift if byte_order == 0 else 3 - shift

    rows = b"".join(pixels[y * stride:y * stride + width * 4] for y in range(height))
    rgb = bytearray(width * height * 3)
    for channel, mask in enumerate(masks):
        rgb[channel::3] = rows[byte_of(mask)::4]
    return width, height, bytes(rgb)


def logical(window):
    """The logical screen inside the window's picture."""
    w, h, rgb = window
    scale = min(w / WIDTH, h / HEIGHT)
    out = bytearray()
    if scale >= 1:
        # A whole-number scale: the middle pixel of each block.
        scale = int(scale)
        left, top, mid = (w - WIDTH * scale) // 2, (h - HEIGHT * scale) // 2, scale // 2
        for y in range(HEIGHT):
            first = ((top + y * scale + mid) * w + left + mid) * 3
            line = bytearray(WIDTH * 3)
            for c in range(3):
                line[c::3] = rgb[first + c:first + WIDTH * scale * 3:scale * 3]
            out += line
    else:
        # Smaller than the screen: the nearest pixel.
        left, top = int((w - WIDTH * scale) / 2), int((h - HEIGHT * scale) / 2)
        for y in range(HEIGHT):
            row = (top + int((y + 0.5) * scale)) * w
            for x in range(WIDTH):
                at = (row + left + int((x + 0.5) * scale)) * 3
                out += rgb[at:at + 3]
    return WIDTH, HEIGHT, bytes(out)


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
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


def cell(image, x, y):
    width, height, pixels = image
    if x < 0 or y < 0 or x + CELL > width or y + CELL > height:
        return None
    stride = width * 3
    return b"".join(pixels[(y + r) * stride + x * 3:(y + r) * stride + (x + CELL) * 3] for r in range(CELL))


def glyphs(font_dir, name):
    """The cell each code of a font shows on black, mapped to the code (kept
    beside the font after the first time)."""
    kept = "%s/%s.glyphs" % (font_dir, name)
    if os.path.exists(kept):
        with open(kept, "rb") as f:
            return pickle.load(f)
    font = read_ppm("%s/%s.ppm" % (font_dir, name))
    table = {}
    for code in range(32, 128):
        index = code - 32
        raw = cell(font, (index % 16) * CELL, (index // 16) * CELL)
        shown = b"".join(BLACK if raw[i:i + 3] == KEY else raw[i:i + 3] for i in range(0, len(raw), 3))
        table.setdefault(shown, chr(code))
    with open(kept + ".new", "wb") as f:
        pickle.dump(table, f)
    os.replace(kept + ".new", kept)
    return table


def main(argv):
    if len(argv) < 4:
        raise SystemExit(__doc__)
    screen = logical(read_xwd(argv[1]))
    with open(argv[2], "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT) + screen[2])
    tables = {}
    for request in argv[4:]:
        name, place = request.split("=", 1)
        x, y, cells, font = place.split(",")
        if font not in tables:
            tables[font] = glyphs(argv[3], font)
        text = "".join(tables[font].get(cell(screen, int(x) + CELL * i, int(y)), UNKNOWN) for i in range(int(cells)))
        print("%s: %s" % (name, text.rstrip()))


if __name__ == "__main__":
    main(sys.argv)
