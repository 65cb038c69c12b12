// The settings page in the browser, and fill that stays sharp on the page:
// Debian's Chromium, headless, against the page scripts/web built.
//
//   node settings_e2e.mjs PAGE_DIR OUT_DIR
//
// O on the title opens the settings page, the south key and RET choose fill;
// the settings file in the page's own storage (IndexedDB) holds it, and after
// a reload the page still fills. The page at 640x480 (1x) is the picture as
// the game drew it; at 1920x1080 and 1366x768 the page fills the window, and
// sharp_check.py finds every picture pixel a solid core as wide as its
// neighbours' within one screen pixel, with at most one blended screen pixel
// at each edge. The music's loudness follows the page too. Ends with a line
// "N passed, N failed".
import { execFileSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { START, STEP, args, openPage, pageTest, screenOf, waitFor } from './page_lib.mjs';

const [pageDir, outDir] = args('PAGE_DIR OUT_DIR');
const sharpCheck = join(dirname(fileURLToPath(import.meta.url)), '..', 'e2e', 'sharp_check.py');

// sharp_check.py on a screenshot against the picture; its line, and whether
// it passed.
function sharp(screenPng, picturePng, box) {
  const ppm = (png) => {
    const out = png.replace(/\.png$/, '.ppm');
    execFileSync('convert', [png, out]);
    return out;
  };
  const rect = [box.x, box.y, box.width, box.height].map((v) => String(Math.round(v)));
  try {
    return { ok: true,
             line: execFileSync('python3', [sharpCheck, ppm(screenPng), ppm(picturePng), ...rect]).toString().trim() };
  } catch (e) {
    return { ok: false, line: (e.stdout || '').toString().trim() };
  }
}

await pageTest(pageDir, async (t, address, browser) => {
  const check = (ok, what) => t.check(ok, what);
  // A fixed seed, as every page test plays: the same path every time.
  const url = `${address}?seed=1`;
  const { context, page, errors } = await openPage(browser);
  const screen = await screenOf(context, page, address);
  const shot = (file) => screen.shot(file && join(outDir, file));
  const text = screen.text;
  const lit = (row) => text('invert', 0, 16 * row, 40);

  await page.goto(url);
  check(await waitFor('the title', START, screen.title), 'the title menu is on the canvas');
  await page.keyboard.press('KeyO');
  check(await waitFor('the settings page', STEP, async () => (await text('plain', 0, 0, 8)) == 'SETTINGS'),
        'O on the title opens the settings page');
  await page.keyboard.press('ArrowDown');
  check(await waitFor('the scaling row', STEP, async () => /^ SCALING +WHOLE$/.test(await lit(3))),
        'the south key chooses the scaling');
  await page.keyboard.press('Enter');
  check(await waitFor('fill', STEP, async () => /^ SCALING +FILL$/.test(await lit(3)) &&
                                          (await text('plain', 0, 400, 40)) == 'IN FORCE, WRITTEN TO SETTINGS.INI'),
        'RET changes it to fill');
  const stored = await waitFor('the settings stored', STEP, () => page.evaluate(() =>
    window.mirkholme.savesStored() && /\nscaling = fill\n/.test(window.mirkholme.settingsText())));
  check(stored, "settings.ini in the page's storage holds scaling = fill");

  // The music's loudness: two steps down, as loud as 80 sounds.
  for (const key of ['ArrowDown', 'ArrowDown', 'ArrowLeft', 'ArrowLeft']) await page.keyboard.press(key);
  const gain = await waitFor('the music quieter', STEP, () => page.evaluate(() => {
    const g = window.mirkholme.musicGain;
    return g && Math.abs(g.gain.value - 0.64) < 0.001 ? g.gain.value : 0;
  }));
  check(gain, `music_volume 80 turns the music down (gain ${gain})`);
  for (const key of ['ArrowRight', 'ArrowRight', 'ArrowUp', 'ArrowUp']) await page.keyboard.press(key);

  // A reload: the page takes the settings from its storage.
  await page.reload();
  check(await waitFor('the title after the reload', START, screen.title), 'the reloaded page shows the title');
  await page.keyboard.press('KeyO');
  check(await waitFor('fill after the reload', STEP, async () => /^ SCALING +FILL$/.test(await text('plain', 0, 48, 40))),
        'after a reload the page still says fill');
  await page.keyboard.press('ArrowDown');
  await waitFor('the scaling row', STEP, async () => /^ SCALING +FILL$/.test(await lit(3)));
  await shot('web_settings.png');
  // At 640x480 a whole multiple: the picture as the game drew it.
  const picture = join(outDir, 'web_settings.png');
  for (const [w, h] of [[1920, 1080], [1366, 768]]) {
    await page.setViewportSize({ width: w, height: h });
    const file = join(outDir, `web_fill_${w}x${h}.png`);
    // The picture as high as the page: the bar beside it costs it nothing.
    const box = await waitFor(`the canvas as high as ${h}`, STEP, async () => {
      const b = await page.locator('#screen').boundingBox();
      return b && b.height == h ? b : null;
    });
    const result = box && await waitFor(`a sharp fill at ${w}x${h}`, STEP, async () => {
      await page.screenshot({ path: file });
      const r = sharp(file, picture, box);
      return r.ok ? r : null;
    });
    check(result, `${w}x${h}: the page fills the window sharply ` +
          `(${result ? result.line : box ? sharp(file, picture, box).line : 'not as high as the page'}; ` +
          `canvas ${JSON.stringify(box)})`);
  }
  t.noErrors(errors);
  await screen.reader.close();
});
