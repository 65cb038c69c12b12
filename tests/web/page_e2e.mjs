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
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { spawnTied, startDesktop } from './desktop.mjs';
import { START, STEP, waitFor } from './page_lib.mjs';
import { openReader } from './screen_text.mjs';

const [pageDir, outDir, desktopDir] = process.argv.slice(2);
if (!pageDir || !outDir) {
  console.error('usage: node page_e2e.mjs PAGE_DIR OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

const NAME = 'WEBHERO';
// A seed on which the new hero gets to save; every page of the test plays it.
const SEED = process.env.MIRK_PAGE_SEED || '1';
let passed = 0, failed = 0;
function check(ok, what) {
  if (ok) {
    ++passed;
    console.log(`ok: ${what}`);
  } else {
    ++failed;
    console.log(`FAILED: ${what}`);
  }
}

// Users' browsers live in many places: MIRK_CHROMIUM, else chromium on PATH.
function findChromium() {
  if (process.env.MIRK_CHROMIUM) return process.env.MIRK_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (or set MIRK_CHROMIUM)');
}

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawnTied('python3', [join(pageDir, 'serve.py'), '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.on('data', (data) => {
      const url = /http:\/\/\S+/.exec(data.toString());
      if (url) resolve({ server, url: url[0] });
    });
    server.on('exit', (code) => reject(new Error(`the server ended (${code})`)));
  });
}

const { server, url: address } = await startServer();
const url = `${address}?seed=${SEED}`;
// An interrupted test takes its server along (a killed one too: spawnTied).
for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) process.on(signal, () => { server.kill(); process.exit(1); });
process.on('exit', () => server.kill());
const browser = await chromium.launch({
  executablePath: findChromium(),
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--force-color-profile=srgb',
         '--autoplay-policy=document-user-activation-required'],
  ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'],
  timeout: 180000,  // a busy two-core machine may take long to start it
});

try {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 }, acceptDownloads: true });
  const reader = await openReader(context, address);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() == 'error') errors.push(m.text()); });

  const shot = (file) => page.screenshot(file ? { path: join(outDir, file) } : {});
  const screenText = async (font, x, y, count, slack = 0) => reader.read(await shot(), font, x, y, count, slack);
  const titleShown = async () => (await screenText('plain', 0, 208, 18, 3)) == 'WOULD YOU LIKE TO:';
  const playShown = async (name) =>
    (await screenText('invert', 368, 454, 16)) == 'DUNGEON LEVEL 1' && (await screenText('plain', 368, 0, 8)) == name;

  // --- The title ---
  await page.goto(url);
  check(await waitFor('the title', START, titleShown), 'the title menu is on the canvas');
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
  // answered as a player would, and F1 tried again. A hero who dies on the
  // way is followed by another.
  const messages = async () => reader.lines(await shot(), 'plain', 0, 320, 40, 5);
  const deathQuestion = async () => (await screenText('plain', 0, 128, 25)) == 'DO YOU WANT TO TRY AGAIN?';
  async function newCharacter(first) {
    await page.keyboard.press('s');
    const rolled = await waitFor('the stats', STEP, async () => (await screenText('plain', 0, 0, 18)) == '<RET> TO USE STATS');
    if (first) check(rolled, 'S rolls the stats');
    await page.keyboard.press('Enter');
    const asked = await waitFor('the name prompt', STEP, async () => (await screenText('plain', 0, 0, 10)) == 'YOUR NAME,');
    if (first) check(asked, 'RET asks for the name');
    await page.keyboard.type(NAME.toLowerCase(), { delay: 60 });
    await page.keyboard.press('Enter');
    const playing = await waitFor('the play screen', STEP, () => playShown(NAME));
    if (first) {
      check(playing, `the play screen: DUNGEON LEVEL 1 and ${NAME}`);
      await shot('web_play.png');
    }
    return playing;
  }
  async function save() {
    for (let step = 0; step < 40; ++step) {
      if (await deathQuestion()) {
        console.log(`(the hero died: seed ${SEED} does not let him save)`);
        await page.keyboard.press('y');
        return false;
      }
      const lines = await messages();
      if (lines[1] == 'ARE YOU SURE?' && lines[0] == '->SAVE') {
        await page.keyboard.press('y');
        return true;
      }
      const open = lines.join(' ').toUpperCase().replace(/\s+/g, ' ').trim();
      if (open == '' || open == '->') {
        await page.keyboard.press('F1');
      } else if (!open.startsWith('->SAVE')) {
        console.log(`(a question first: ${open})`);
        await page.keyboard.press(open.includes('FIGHT') ? 'f' : open.includes('HIT ANY KEY') ? 'Space' : 'Enter');
      }
      await waitFor('the screen to change', STEP, async () => (await messages()).join('|') != lines.join('|'));
    }
    return false;
  }
  // The seed fixes the path: the hero saves on every run, or on none.
  const saved = (await newCharacter(true)) && (await save());
  check(saved, 'F1 asks "ARE YOU SURE?"');
  check(await waitFor('the saved line', STEP, async () => (await screenText('plain', 0, 336, 16)) == `${NAME} SAVED`),
        `F1 and Y: "${NAME} SAVED"`);
  check(await waitFor('the title after the save', STEP, titleShown), 'the save returns to the title');
  check(await waitFor('the stored folder', STEP, () => page.evaluate(() => window.mirkholme.savesStored())),
        'the save folder reached IndexedDB');

  // --- A reload: the character is read back with R ---
  await page.reload();
  check(await waitFor('the title after the reload', START, titleShown), 'the reloaded page shows the title');
  const namePrompt = 'WHAT IS THE CHARACTER S NAME?';
  await page.keyboard.press('r');
  check(await waitFor('the old-name prompt', STEP, async () => (await screenText('plain', 0, 256, 29, 3)) == namePrompt),
        'R asks for the character\'s name');
  await page.keyboard.type(NAME.toLowerCase(), { delay: 60 });
  await page.keyboard.press('Enter');
  check(await waitFor('the stored hero in play', STEP, () => playShown(NAME)), `R and ${NAME} read the character back`);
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

  const fresh = await browser.newContext({ viewport: { width: 640, height: 480 } });
  const other = await fresh.newPage();
  await other.goto(url);
  const otherReader = await openReader(fresh, address);
  const otherText = async (font, x, y, n, slack = 0) => otherReader.read(await other.screenshot(), font, x, y, n, slack);
  check(await waitFor('the fresh title', START, async () => (await otherText('plain', 0, 208, 18, 3)) == 'WOULD YOU LIKE TO:'),
        'a fresh browser shows the title');
  await other.hover('#tools');
  const chooser = other.waitForEvent('filechooser');
  await other.click('#import');
  await (await chooser).setFiles(file);
  await other.mouse.move(100, 400);  // the tools hide again
  check(await waitFor('the import note', STEP, async () =>
          (await other.textContent('#note')).startsWith(`${NAME} can now be read`)),
        'the file is imported under its name');
  await other.keyboard.press('r');
  await waitFor('the old-name prompt', STEP, async () => (await otherText('plain', 0, 256, 29, 3)) == namePrompt);
  await other.keyboard.type(NAME.toLowerCase(), { delay: 60 });
  await other.keyboard.press('Enter');
  check(await waitFor('the imported hero in play', STEP, async () =>
          (await otherText('invert', 368, 454, 16)) == 'DUNGEON LEVEL 1' && (await otherText('plain', 368, 0, 8)) == NAME),
        `the imported ${NAME} plays in the other browser`);
  await other.screenshot({ path: join(outDir, 'web_imported.png') });
  await fresh.close();

  // --- The exported file in the desktop program: R and the name ---
  if (desktopDir) {
    const desktop = await startDesktop(desktopDir, [file]);
    try {
      const text = async (font, x, y, n, slack = 0) => reader.read(desktop.shot(), font, x, y, n, slack);
      await waitFor('the desktop title', START, async () => (await text('plain', 0, 208, 18, 3)) == 'WOULD YOU LIKE TO:');
      desktop.key('r');
      await waitFor('the desktop name prompt', STEP, async () => (await text('plain', 0, 256, 29, 3)) == namePrompt);
      for (const letter of NAME.toLowerCase()) desktop.key(letter);
      desktop.key('Return');
      check(await waitFor('the desktop play screen', STEP, async () =>
              (await text('invert', 368, 454, 16)) == 'DUNGEON LEVEL 1' && (await text('plain', 368, 0, 8)) == NAME),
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

  check(errors.length == 0, `no errors on the page${errors.length ? ': ' + errors.join('; ') : ''}`);
  writeFileSync(join(outDir, 'audio.txt'), `level after the first key: ${heard}\n`);
} catch (e) {
  console.log(`FAILED: ${e.stack || e}`);
  ++failed;
} finally {
  await browser.close();
  server.kill();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
