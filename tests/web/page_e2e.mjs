// The game in the browser, as a player meets it: Debian's Chromium, headless,
// driven through the DevTools protocol (playwright-core) against the page
// that scripts/web built, served on 127.0.0.1.
//
//   node page_e2e.mjs PAGE_DIR OUT_DIR [DESKTOP_GAME_DIR]
//
// The title and its music after the first key, a new character typed in, the
// play screen with "DUNGEON LEVEL 1" and the name read off a screenshot, F1
// and Y saving, a reload, and the character read back with R and its name;
// the character exported to the disk and imported into a fresh browser. The
// page plays a fixed seed (?seed=N in its address), so it takes the same path
// on every run. Every wait is for what the player would see or hear. The
// screenshots stay in OUT_DIR. Whatever ends the test, the server and the
// desktop it started end with it. Ends with a line "N passed, N failed".
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startDesktop } from './desktop.mjs';
import { START, STEP, args, desktopPlayer, newHero, openPage, pageTest, readHero, saveHero, screenOf, screenRead,
         waitFor } from './page_lib.mjs';

const [pageDir, outDir, desktopDir] = args('PAGE_DIR OUT_DIR [DESKTOP_GAME_DIR]');

const NAME = 'WEBHERO';
// A seed on which the new hero gets to save; every page of the test plays it.
const SEED = process.env.MIRK_PAGE_SEED || '1';

// The page holds its sound until the first key, as a player's browser does.
await pageTest(pageDir, async (t, address, browser) => {
  const check = (ok, what) => t.check(ok, what);
  const url = `${address}?seed=${SEED}`;
  const { context, page, errors } = await openPage(browser, { acceptDownloads: true });
  const screen = await screenOf(context, page, address);
  const shot = (file) => screen.shot(file && join(outDir, file));

  // --- The title ---
  await page.goto(url);
  check(await waitFor('the title', START, screen.title), 'the title menu is on the canvas');
  await shot('web_title.png');
  check(await page.title() == 'MIRKHOLME 1.07', `the page title is the window title (${await page.title()})`);
  const box = await page.locator('#screen').boundingBox();
  check(box && box.x == 0 && box.y == 0 && box.width == 640 && box.height == 480,
        `a 640x480 page shows the canvas whole at 1x (${JSON.stringify(box)})`);

  // --- The music, started by the first key (Space: nothing on the title) ---
  const before = await page.evaluate(() => (window.mirkholme.audio ? window.mirkholme.audio.state : 'none'));
  await page.keyboard.press('Space');
  const heard = await waitFor('the music', STEP, () => page.evaluate(() => {
    const m = window.mirkholme;
    return m.audio && m.audio.state == 'running' && m.audioLevel() > 0.01 ? m.audioLevel() : 0;
  }));
  // (Headless Chromium lets a page's audio run before any key; a player's
  // browser holds it until the first one, which resumes it.)
  check(heard, `the title music plays after the first key (audio ${before} before it; level ${heard})`);

  // --- A new character, saved with F1 and Y ---
  // Arriving may open a question first (an object, a monster): it is
  // answered as a player would, and F1 tried again.
  // The seed fixes the path: the hero saves on every run, or on none.
  const playing = await newHero(page, screen, NAME, check);
  await shot('web_play.png');
  const saved = playing && (await saveHero(page, screen));
  check(saved, 'F1 asks "ARE YOU SURE?"');
  check(await waitFor('the saved line', STEP, async () => (await screen.text('plain', 0, 336, 16)) == `${NAME} SAVED`),
        `F1 and Y: "${NAME} SAVED"`);
  check(await waitFor('the title after the save', STEP, screen.title), 'the save returns to the title');
  check(await waitFor('the stored folder', STEP, () => page.evaluate(() => window.mirkholme.savesStored())),
        'the save folder reached IndexedDB');

  // --- A reload: the character is read back with R ---
  await page.reload();
  check(await waitFor('the title after the reload', START, screen.title), 'the reloaded page shows the title');
  check(await readHero(page, screen, NAME, check), `R and ${NAME} read the character back`);
  await shot('web_read_back.png');

  // --- Export to the disk, import into a browser that never saw it ---
  await page.hover('#tools');
  await page.click('#export');
  const download = page.waitForEvent('download');
  await page.click(`#choices button:text("${NAME}")`);
  const file = join(outDir, `${NAME}.svg`);
  await (await download).saveAs(file);
  await page.mouse.move(100, 400);
  const bytes = readFileSync(file);
  check(bytes.length == 232 + NAME.length && bytes.readUInt32LE(0) == NAME.length &&
        bytes.subarray(4, 4 + NAME.length).toString() == NAME,
        `the exported ${NAME}.svg holds the character (${bytes.length} bytes)`);

  const { context: fresh, page: other } = await openPage(browser);
  await other.goto(url);
  const otherScreen = await screenOf(fresh, other, address);
  check(await waitFor('the fresh title', START, otherScreen.title), 'a fresh browser shows the title');
  await other.hover('#tools');
  const chooser = other.waitForEvent('filechooser');
  await other.click('#import');
  await (await chooser).setFiles(file);
  await other.mouse.move(100, 400);  // the tools hide again
  check(await waitFor('the import note', STEP, async () =>
          (await other.textContent('#note')).startsWith(`${NAME} can now be read`)),
        'the file is imported under its name');
  check(await readHero(other, otherScreen, NAME), `the imported ${NAME} plays in the other browser`);
  await other.screenshot({ path: join(outDir, 'web_imported.png') });
  await fresh.close();

  // --- The exported file in the desktop program: R and the name ---
  if (desktopDir) {
    const desktop = await startDesktop(desktopDir, [file]);
    try {
      const desktopScreen = screenRead(screen.reader, async () => desktop.shot());
      await waitFor('the desktop title', START, desktopScreen.title);
      check(await readHero(desktopPlayer(desktop), desktopScreen, NAME),
            `the desktop program reads the exported ${NAME} in with R`);
      writeFileSync(join(outDir, 'desktop_read_export.png'), desktop.shot());
    } finally {
      desktop.stop();
    }
  }

  // --- Full screen and back: F11, and Alt+Enter, as on the desktop ---
  const fullScreen = () => page.evaluate(() => document.fullscreenElement != null);
  await page.keyboard.press('F11');
  const wentFull = await waitFor('full screen', STEP, fullScreen);
  await page.keyboard.press('Alt+Enter');
  check(wentFull && await waitFor('the window again', STEP, async () => !(await fullScreen())),
        'F11 goes full screen and Alt+Enter comes back');

  // --- A larger page: whole-number scale, letterboxed ---
  await page.setViewportSize({ width: 1400, height: 1000 });
  const big = await waitFor('the larger canvas', STEP, async () => {
    const b = await page.locator('#screen').boundingBox();
    return b && b.width == 1280 ? b : null;
  });
  // Centred in what the bar of keys and tools leaves free below it.
  const free = await page.evaluate(() => document.getElementById('stage').clientHeight);
  check(big && big.x == 60 && big.y == Math.floor((free - 960) / 2) && big.height == 960,
        `1400x1000 shows it at 2x, centred (${JSON.stringify(big)}, ${free} pixels high above the bar)`);
  await shot('web_play_2x.png');

  t.noErrors(errors);
  writeFileSync(join(outDir, 'audio.txt'), `level after the first key: ${heard}\n`);
}, ['--autoplay-policy=document-user-activation-required'],
   { ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'] });
