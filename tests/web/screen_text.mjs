// Reads the game's text off a screenshot, cell by cell against the glyphs of
// the game's own font pictures (MEDIA/FONTS), the way a player reads the
// 16x16 cells. The work is done in a helper page of the same site, by the
// browser's own PNG decoder.

const READER = async () => {
  const CELL = 16, COLUMNS = 16, FIRST = 32, LAST = 127, KEY = [255, 0, 255];

  async function pixels(blob) {
    const bitmap = await createImageBitmap(blob, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    return context.getImageData(0, 0, bitmap.width, bitmap.height);
  }

  // Each glyph as its inked pixels (those that are not the key colour).
  const fonts = {};
  async function font(name) {
    if (fonts[name]) return fonts[name];
    const picture = await pixels(await (await fetch(`MEDIA/FONTS/${name}.png`)).blob());
    const glyphs = [];
    for (let code = FIRST; code <= LAST; ++code) {
      const left = ((code - FIRST) % COLUMNS) * CELL, top = Math.floor((code - FIRST) / COLUMNS) * CELL;
      const ink = [];
      for (let y = 0; y < CELL; ++y) {
        for (let x = 0; x < CELL; ++x) {
          const at = ((top + y) * picture.width + left + x) * 4;
          const rgb = [picture.data[at], picture.data[at + 1], picture.data[at + 2]];
          if (rgb[0] != KEY[0] || rgb[1] != KEY[1] || rgb[2] != KEY[2]) ink.push([x, y, ...rgb]);
        }
      }
      glyphs.push({ char: String.fromCharCode(code), ink });
    }
    // The most ink first: a glyph whose ink lies within another's loses.
    glyphs.sort((a, b) => b.ink.length - a.ink.length);
    return (fonts[name] = glyphs);
  }

  function cell(image, glyphs, left, top) {
    for (const glyph of glyphs) {
      const fits = glyph.ink.every(([x, y, r, g, b]) => {
        const at = ((top + y) * image.width + left + x) * 4;
        return image.data[at] == r && image.data[at + 1] == g && image.data[at + 2] == b;
      });
      if (fits) return glyph.char;
    }
    return '?';
  }

  // `count` cells from (x, y) of the logical screen; `slack` pixels of
  // sideways shift are tried (the title picture jitters).
  window.readText = async (png, fontName, x, y, count, slack) => {
    const image = await pixels(await (await fetch(png)).blob());
    const glyphs = await font(fontName);
    let best = '';
    for (let dx = -slack; dx <= slack; ++dx) {
      if (x + dx < 0) continue;
      let text = '';
      for (let i = 0; i < count && x + dx + (i + 1) * CELL <= image.width; ++i) {
        text += cell(image, glyphs, x + dx + i * CELL, y);
      }
      const known = (t) => t.replace(/[? ]/g, '').length;
      if (known(text) > known(best)) best = text;
    }
    return best;
  };
};

// A reader page beside the game, at the same site.
export async function openReader(context, url) {
  const reader = await context.newPage();
  await reader.goto(url + 'media.txt');
  await reader.evaluate(READER);
  return {
    close: () => reader.close(),
    // The text in `count` cells at (x, y), trailing blanks dropped; an
    // apostrophe, the game's word gap in the status panel, reads as a blank.
    async read(shot, font, x, y, count, slack = 0) {
      const png = 'data:image/png;base64,' + shot.toString('base64');
      const text = await reader.evaluate(([p, f, a, b, n, s]) => window.readText(p, f, a, b, n, s),
                                         [png, font, x, y, count, slack]);
      return text.replace(/'/g, ' ').replace(/\s+$/, '');
    },
    // `lines` lines of `count` cells from (x, y), 16 pixels apart.
    async lines(shot, font, x, y, count, lines) {
      const out = [];
      for (let i = 0; i < lines; ++i) out.push(await this.read(shot, font, x, y + 16 * i, count));
      return out;
    },
  };
}
