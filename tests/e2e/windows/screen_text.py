"""Reads lines of text off the logical 640x480 screen.

    screen_text.py SCREEN.ppm FONT.ppm X:Y:CELLS...

SCREEN.ppm is the window's picture brought back to 640x480, FONT.ppm the
font picture the game draws with (16x16 cells for the codes 32 to 127,
magenta where a cell shows what lies under it, black on the game's screen).
Each cell reads as the glyph drawn there: the one it equals, else the one it
differs least from, or '?' when every glyph differs in more than a quarter
of the cell. A lower-case letter is the highlighted capital of a prompt
("fIGHT"). Prints one line per region.
"""
import sys

CELL = 16
KEY = b'\xff\x00\xff'


def read_ppm(path):
    data = open(path, 'rb').read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b'#':
            at = data.index(b'\n', at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b'P6' or fields[3] != b'255':
        sys.exit('%s: not an 8-bit binary PPM' % path)
    width, height = int(fields[1]), int(fields[2])
    return width, data[at + 1:at + 1 + width * height * 3]


def cell(picture, x0, y0, background=None):
    """The cell's pixels as bytes, row after row; the key colour replaced."""
    width, pixels = picture
    rows = b''.join(pixels[((y * width) + x0) * 3:((y * width) + x0 + CELL) * 3] for y in range(y0, y0 + CELL))
    if background is None:
        return rows
    return b''.join(background if rows[i:i + 3] == KEY else rows[i:i + 3] for i in range(0, len(rows), 3))


def differing(a, b):
    return sum(1 for i in range(0, len(a), 3) if max(abs(a[i + k] - b[i + k]) for k in range(3)) > 64)


def main(args):
    screen, font = read_ppm(args[0]), read_ppm(args[1])
    glyphs = {}
    for code in range(32, 128):
        glyph = cell(font, (code - 32) % 16 * CELL, (code - 32) // 16 * CELL, background=b'\x00\x00\x00')
        glyphs.setdefault(glyph, chr(code))
    for region in args[2:]:
        x, y, cells = (int(v) for v in region.split(':'))
        text = ''
        for i in range(cells):
            seen = cell(screen, x + i * CELL, y)
            if seen in glyphs:
                text += glyphs[seen]
                continue
            distance, char = min((differing(g, seen), c) for g, c in glyphs.items())
            text += char if distance <= CELL * CELL // 4 else '?'
        print(text)


if __name__ == '__main__':
    main(sys.argv[1:])
