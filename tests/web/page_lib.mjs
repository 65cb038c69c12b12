// What the page's own tests share: Debian's Chromium, a static server that
// is stopped with the test, waits on what the player would see, and the
// checks' tally ("N passed, N failed").
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { chromium } from 'playwright-core';
import { spawnTied } from './desktop.mjs';
import { openReader } from './screen_text.mjs';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function tally() {
  const counts = { passed: 0, failed: 0 };
  return {
    check(ok, what) {
      if (ok) {
        ++counts.passed;
        console.log(`ok: ${what}`);
      } else {
        ++counts.failed;
        console.log(`FAILED: ${what}`);
      }
      return ok;
    },
    fail(e) {
      ++counts.failed;
      console.log(`FAILED: ${e.stack || e}`);
    },
    // What openPage gathered, at the end of a test.
    noErrors(errors) {
      return this.check(errors.length == 0, `no errors on the page${errors.length ? ': ' + errors.join('; ') : ''}`);
    },
    end() {
      console.log(`${counts.passed} passed, ${counts.failed} failed`);
      return counts.failed ? 1 : 0;
    },
  };
}

export function findChromium() {
  if (process.env.MIRK_CHROMIUM) return process.env.MIRK_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (or set MIRK_CHROMIUM)');
}

const ARGS = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', '--force-color-profile=srgb'];

// A busy two-core machine may take long to start the browser.
const LAUNCH_MS = 180000;

export function launch(extraArgs = [], options = {}) {
  return chromium.launch({ executablePath: findChromium(), args: [...ARGS, ...extraArgs], timeout: LAUNCH_MS, ...options });
}

// The script's arguments, as `usage` names them after its name; without
// the first `needed`, the usage line and exit 2. The folder at `out` (the
// screenshots' OUT_DIR; null: none) is made.
export function args(usage, { needed = 2, out = 1 } = {}) {
  const values = process.argv.slice(2);
  if (values.length < needed || values.slice(0, needed).some((v) => !v)) {
    console.error(`usage: node ${basename(process.argv[1])} ${usage}`);
    process.exit(2);
  }
  if (out !== null) mkdirSync(values[out], { recursive: true });
  return values;
}

// A page in a context of its own (`options`: its viewport, touch...; `init`
// runs in it before any of its scripts), and the errors it throws or says
// on its console (`loud`: each thrown one told at once too).
export async function openPage(browser, options = {}, { init = null, loud = false } = {}) {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 }, ...options });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => {
    if (loud) console.log('pageerror: ' + e.message);
    errors.push(e.message);
  });
  page.on('console', (m) => { if (m.type() == 'error') errors.push(m.text()); });
  return { context, page, errors };
}

// A test on the page's own server for `pageDir`, in a browser of its own:
// `body(t, url, browser)` checks on the tally `t`; whatever it throws fails
// the test. The browser closes, and the test exits with its tally.
export async function pageTest(pageDir, body, launchArgs = [], launchOptions = {}) {
  const t = tally();
  const url = await servePage(pageDir);
  const browser = await launch(launchArgs, launchOptions);
  try {
    await body(t, url, browser);
  } catch (e) {
    t.fail(e);
  } finally {
    await browser.close();
  }
  process.exit(t.end());
}

// A browser with a profile of its own, as a player's is (a page can be
// installed only there), removed at the end.
export function launchWithProfile(options = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'mirk_profile_'));
  process.on('exit', () => rmSync(profile, { recursive: true, force: true }));
  return chromium.launchPersistentContext(profile, { executablePath: findChromium(), args: ARGS, timeout: LAUNCH_MS,
                                                    ...options });
}

// Every server a test starts, stopped however the test ends.
const servers = new Set();
const stopAll = () => { for (const s of servers) s.kill('SIGKILL'); };
process.on('exit', stopAll);
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => { stopAll(); process.exit(1); });

// A plain static server (no headers of ours) for `folder`, on `port` (0:
// any free one). Resolves to { url, port, stop() }.
export function staticServer(folder, port = 0) {
  return new Promise((resolve, reject) => {
    const server = spawnTied('python3', ['-u', '-m', 'http.server', String(port), '--bind', '127.0.0.1', '-d', folder],
                             { stdio: ['ignore', 'pipe', 'pipe'] });
    servers.add(server);
    let said = '', complaint = '';
    // Its requests' log, and why it could not start (a port taken meanwhile).
    server.stderr.on('data', (data) => { complaint = (complaint + data.toString()).slice(-400); });
    server.stdout.on('data', (data) => {
      said += data.toString();
      const found = /port (\d+)/.exec(said);
      if (found) {
        resolve({
          port: Number(found[1]),
          url: `http://127.0.0.1:${found[1]}/`,
          stop: () => new Promise((done) => {
            if (server.exitCode !== null || server.signalCode) return done();
            server.on('exit', () => done());
            server.kill('SIGKILL');
            servers.delete(server);
          }),
        });
      }
    });
    server.on('exit', (code) => reject(new Error(`the server for ${folder} on port ${port || 'any'} ended (${code}): ` +
                                                 complaint.trim().split('\n').pop())));
  });
}

// The page's own server (serve.py) for `folder`. Resolves to its address.
export function servePage(folder) {
  return new Promise((resolve, reject) => {
    const server = spawnTied('python3', [join(folder, 'serve.py'), '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    servers.add(server);
    server.stdout.on('data', (d) => {
      const m = /http:\/\/\S+/.exec(d.toString());
      if (m) resolve(m[0]);
    });
    server.on('exit', (code) => reject(new Error(`serve.py ended (${code})`)));
  });
}

// A copy of the page folder that a test may change.
export function copyPage(pageDir) {
  const dir = mkdtempSync(join(tmpdir(), 'mirk_page_'));
  for (const name of ['index.html', 'keys.html', 'manifest.webmanifest', 'mirkholme.js', 'mirkholme.wasm',
                      'mirkholme.worker.js', 'sw.js', 'media.txt', 'icons', 'MEDIA']) {
    cpSync(join(pageDir, name), join(dir, name), { recursive: true });
  }
  process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// How long the page may take, on a busy two-core machine, to show what a
// key or a click leads to (a wait ends as soon as it is there; a
// screenshot read alone can take seconds there).
export const STEP = Number(process.env.MIRK_PAGE_STEP_SECONDS || 30);
// And to start the page or the game (its code, its media, its worker).
export const START = Number(process.env.MIRK_PAGE_START_SECONDS || 90);

// What the test waits for now, named if the whole test runs out of time.
let waiting = 'the start';
const LATE = Symbol('late');

// Polls `probe` until it gives a truthy value; the value, or null at the
// end. A probe that does not answer (a page that hangs) ends the wait at
// its time too.
export async function waitFor(what, seconds, probe) {
  const end = Date.now() + seconds * 1000;
  waiting = what;
  let last = null, error = null;
  while (Date.now() < end) {
    let timer;
    const late = new Promise((resolve) => { timer = setTimeout(() => resolve(LATE), Math.max(0, end - Date.now())); });
    try {
      last = await Promise.race([probe(), late]);
      error = null;
    } catch (e) {
      last = null;  // a page in the middle of loading, or a probe at fault: named if the wait fails
      error = e;
    }
    clearTimeout(timer);
    if (last === LATE) {
      console.log(`(gave up waiting for ${what}: the page gave no answer within ${seconds} s)`);
      return null;
    }
    if (last) return last;
    await sleep(100);
  }
  console.log(`(gave up waiting for ${what}${error ? `; the last try threw: ${String(error.message || error).split('\n')[0]}` : ''})`);
  return null;
}

// A test that has not ended after MIRK_PAGE_TEST_SECONDS (default 900)
// fails, naming what it waited for, rather than hang: its servers go with
// it (the exit handler above), and so does its browser (its pipe closes).
const limit = Number(process.env.MIRK_PAGE_TEST_SECONDS || 900);
setTimeout(() => {
  console.log(`FAILED: the test did not end within ${limit} s; it was waiting for ${waiting}`);
  process.exit(1);
}, limit * 1000).unref();

// The game's own 640x480 pixels, as a PNG: what the picture shows, at
// whatever size the page draws it (the canvas holds it filled sharply where
// the page fills).
export async function canvasShot(page) {
  const data = await page.evaluate(() => window.mirkholme.frameDataURL());
  return Buffer.from(data.slice(data.indexOf(',') + 1), 'base64');
}

// The game's screen on a page that shows it at 1x in its top left corner
// (or, with `shoot`, where `shoot()` gives the picture's pixels from).
export async function screenOf(context, page, url, shoot = null) {
  const reader = await openReader(context, url);
  // The reader's page opened last: the game's page in front again, where
  // the browser runs its frames at full rate.
  await page.bringToFront();
  return screenRead(reader, shoot || ((file) => page.screenshot(file ? { path: file } : {})));
}

// The same, read by a reader already open off the pictures `shot()` gives.
export function screenRead(reader, shot) {
  const text = async (font, x, y, count, slack = 0) => reader.read(await shot(), font, x, y, count, slack);
  return {
    reader,
    shot,
    text,
    messages: async () => reader.lines(await shot(), 'plain', 0, 320, 40, 5),
    title: async () => (await text('plain', 0, 208, 18, 3)) == 'WOULD YOU LIKE TO:',
    play: async (name) =>
      (await text('invert', 368, 454, 16)) == 'DUNGEON LEVEL 1' && (await text('plain', 368, 0, 8)) == name,
  };
}

// A new hero typed in on the title, to the play screen. With `check`
// (a tally's), each step is checked, and the keys go on after one that
// failed, as a player's would.
export async function newHero(page, screen, name, check = null) {
  const step = async (what, probe, said) => {
    const seen = !!await waitFor(what, STEP, probe);
    if (check) check(seen, said);
    return seen;
  };
  await page.keyboard.press('s');
  if (!await step('the stats', async () => (await screen.text('plain', 0, 0, 18)) == '<RET> TO USE STATS',
                  'S rolls the stats') && !check) return false;
  await page.keyboard.press('Enter');
  if (!await step('the name prompt', async () => (await screen.text('plain', 0, 0, 10)) == 'YOUR NAME,',
                  'RET asks for the name') && !check) return false;
  await page.keyboard.type(name.toLowerCase(), { delay: 60 });
  await page.keyboard.press('Enter');
  return step('the play screen', () => screen.play(name), `the play screen: DUNGEON LEVEL 1 and ${name}`);
}

// F1 and Y from the play screen; a question met on arriving is answered as
// a player would first. False when the hero died on the way.
export async function saveHero(page, screen) {
  for (let step = 0; step < 40; ++step) {
    if ((await screen.text('plain', 0, 128, 25)) == 'DO YOU WANT TO TRY AGAIN?') {
      console.log('(the hero died on the way)');
      await page.keyboard.press('y');
      return false;
    }
    const lines = await screen.messages();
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
    await waitFor('the screen to change', STEP, async () => (await screen.messages()).join('|') != lines.join('|'));
  }
  return false;
}

// From the title: a new hero, saved ("NAME SAVED", back on the title).
// A hero who dies on the way is followed by another.
export async function newHeroSaved(page, screen, name) {
  for (let hero = 0; hero < 5; ++hero) {
    if (!await waitFor('the title', START, screen.title)) return false;
    if (await newHero(page, screen, name) && await saveHero(page, screen)) {
      return !!await waitFor('the saved line', STEP, async () => (await screen.text('plain', 0, 336, 16)) == `${name} SAVED`) &&
             !!await waitFor('the title after the save', STEP, screen.title);
    }
  }
  return false;
}

// R and the name on the title: true when the hero is in play (with
// `check`, the question for the name is checked too).
export async function readHero(page, screen, name, check = null) {
  await page.keyboard.press('r');
  const asked = await waitFor('the old-name prompt', STEP,
                              async () => (await screen.text('plain', 0, 256, 29, 3)) == 'WHAT IS THE CHARACTER S NAME?');
  if (check) check(asked, 'R asks for the character\'s name');
  await page.keyboard.type(name.toLowerCase(), { delay: 60 });
  await page.keyboard.press('Enter');
  return !!await waitFor('the stored hero in play', STEP, () => screen.play(name));
}

// The desktop program (startDesktop's) played by the steps above, as a page
// is: its keys as a page's keyboard.
export const desktopPlayer = (desktop) => ({
  keyboard: {
    press: async (key) => desktop.key(key == 'Enter' ? 'Return' : key),
    type: async (text) => { for (const letter of text) desktop.key(letter); },
  },
});
