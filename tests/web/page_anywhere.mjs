// The page on any static host, as a player finds it there: served by
// `python3 -m http.server` (no headers of ours), it plays a new hero to
// "DUNGEON LEVEL 1" and saves; with the server stopped, a reload still plays
// and reads the hero back; a new version served replaces the old whole, and
// one half copied onto the server is never taken up. Chromium accepts the
// manifest and the service worker (installable, the icons load), and the
// page explains itself: the key line, the full key table, the tools seen
// and reached with the keyboard, its controls named.
//
//   node page_anywhere.mjs PAGE_DIR OUT_DIR
import { execFileSync } from 'node:child_process';
import { appendFileSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { START, STEP, args, copyPage, launchWithProfile, newHeroSaved, readHero, screenOf, sleep, staticServer, tally, waitFor } from './page_lib.mjs';

const [pageDir, outDir] = args('PAGE_DIR OUT_DIR');
const NAME = 'ANYWHERE';
const t = tally();
const stamp = (dir) => execFileSync('python3', [join(import.meta.dirname, '../../src/platform/web/stamp_page.py'), dir])
                           .toString().trim();
const swFiles = (dir) => JSON.parse(/^const FILES = (.*);$/m.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1]);

// Version A, as built; B and C are copies changed and stamped again.
const a = copyPage(pageDir);
const versionA = stamp(a);
const context = await launchWithProfile({ viewport: { width: 640, height: 480 } });
let server = await staticServer(a);
const port = server.port;
const url = server.url;
// A fixed seed: the new hero takes the same path, to his save, every run.
const SEED = process.env.MIRK_PAGE_SEED || '1';
const playUrl = `${url}?seed=${SEED}`;
try {
  const page = context.pages()[0] || await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => { errors.push(e.message); console.log('(pageerror ' + e.message + ' at ' + page.url() + ' ' + (e.stack || '') + ')'); });
  page.on('console', (m) => { if (m.type() == 'error') errors.push(m.text()); });
  const state = () => page.evaluate(() => ({
    isolated: self.crossOriginIsolated, controlled: !!navigator.serviceWorker.controller,
    version: window.mirkholme ? window.mirkholme.version : '', frames: window.mirkholme ? window.mirkholme.frames : 0,
  }));

  // --- No headers: the service worker isolates the page ---
  await page.goto(playUrl);
  const started = await waitFor('the game under the worker', START, async () => {
    const s = await state();
    return s.isolated && s.controlled && s.frames > 0 ? s : null;
  });
  t.check(started && started.version == versionA,
          `served with no headers, the page is isolated by its worker and draws (${JSON.stringify(started)})`);
  const screen = await screenOf(context, page, url);
  t.check(await waitFor('the title', START, screen.title), 'the title menu is on the canvas');

  // --- A new hero, saved ---
  t.check(await newHeroSaved(page, screen, NAME), `a new hero to DUNGEON LEVEL 1, saved with F1 and Y ("${NAME} SAVED")`);
  t.check(await waitFor('the stored folder', STEP, () => page.evaluate(() => window.mirkholme.savesStored())),
          'the save reached IndexedDB');

  // --- The network cut: the server stopped ---
  await server.stop();
  await page.reload();
  t.check(await waitFor('the title offline', START, screen.title), 'with the server stopped, a reload shows the title');
  t.check(await readHero(page, screen, NAME), `offline, R and ${NAME} read the hero back into play`);
  await screen.shot(join(outDir, 'anywhere_offline.png'));

  // --- A new version served: taken up whole ---
  const b = copyPage(a);
  appendFileSync(join(b, 'keys.html'), '<!-- version B -->\n');
  const versionB = stamp(b);
  server = await staticServer(b, port);
  // The worker finds B while A plays, fills B's cache, and the next load
  // of the page takes B up before anything of A runs. A load that comes
  // while B waits may not start until the next one (the page waits for B
  // to take over): so the page is loaded again after a step's wait.
  const onB = await waitFor('version B', 2 * START, async () => {
    await page.reload();
    const s = await waitFor('a start', STEP, async () => {
      const now = await state();
      return now.frames > 0 ? now : null;
    });
    return s && s.version == versionB ? s : null;
  });
  t.check(onB, `a new version served replaces the old (${versionA} then ${onB && onB.version})`);
  const caches = await page.evaluate(async () => {
    const names = await caches.keys();
    const out = {};
    for (const name of names) {
      const cache = await caches.open(name);
      out[name] = {};
      for (const request of await cache.keys()) {
        const bytes = await (await cache.match(request)).arrayBuffer();
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
        out[name][new URL(request.url).pathname.slice(1)] = Array.from(digest, (x) => x.toString(16).padStart(2, '0')).join('');
      }
    }
    return out;
  });
  const listedB = Object.fromEntries(swFiles(b));
  const kept = caches[`mirkholme-${versionB}`] || {};
  // A's cache may stay until the next version, for a page of A still running.
  t.check(Object.keys(caches).every((name) => [`mirkholme-${versionA}`, `mirkholme-${versionB}`].includes(name)) &&
          Object.keys(listedB).every((p) => kept[p] == listedB[p]) && Object.keys(kept).length == Object.keys(listedB).length,
          `version B is kept whole, each of its ${Object.keys(listedB).length} files as B lists it (caches: ${Object.keys(caches)})`);
  t.check(await waitFor('the title of B', START, screen.title) && await readHero(page, screen, NAME),
          `version B plays and reads ${NAME} back`);

  // --- A version half copied: never taken up ---
  await server.stop();
  const c = copyPage(b);
  appendFileSync(join(c, 'keys.html'), '<!-- version C -->\n');
  const versionC = stamp(c);
  // The media list of C arrives, one of its pictures is still B's.
  const title = join(c, 'MEDIA/IMAGES/TITLE/image.png');
  writeFileSync(title, Buffer.concat([readFileSync(title), Buffer.from('C')]));
  server = await staticServer(c, port);
  let stayed = true;
  for (let round = 0; round < 3; ++round) {
    await page.reload();
    const s = await waitFor('a start', START, async () => {
      const now = await state();
      return now.frames > 0 ? now : null;
    });
    if (!s || s.version != versionB) console.log(`(round ${round}: ${JSON.stringify(s || await state())})`);
    stayed = stayed && s && s.version == versionB;
    await sleep(1000);  // the worker's try at C
  }
  // The worker's try at C over (refused), nothing of C is kept.
  const triedC = await waitFor('the try at C to end', START, () => page.evaluate(async (c) => {
    const r = await navigator.serviceWorker.getRegistration();
    return !r.installing && !r.waiting && (await caches.keys()).every((name) => !name.endsWith(c));
  }, versionC));
  const cachesAfter = await page.evaluate(() => caches.keys());
  t.check(triedC && stayed && cachesAfter.includes(`mirkholme-${versionB}`) && !cachesAfter.some((name) => name.endsWith(versionC)),
          `a half-copied version is refused: the page stays on B, nothing of C is kept (${cachesAfter})`);
  t.check(await waitFor('the title of B again', START, screen.title), 'and plays');
  await server.stop();

  // --- Installable: the manifest, its icons, the worker ---
  server = await staticServer(b, port);
  const cdp = await context.newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  const parsed = manifest.data ? JSON.parse(manifest.data) : {};
  t.check(manifest.errors.length == 0 && parsed.name == 'Mirkholme' && parsed.display == 'standalone',
          `the manifest parses (${manifest.errors.map((e) => e.message).join('; ') || 'no errors'})`);
  const installability = await cdp.send('Page.getInstallabilityErrors');
  t.check(installability.installabilityErrors.length == 0,
          `Chromium finds the page installable (${JSON.stringify(installability.installabilityErrors)})`);
  const icons = await page.evaluate(async (list) => Promise.all(list.map(async (icon) => {
    const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
    return `${bitmap.width}x${bitmap.height}` == icon.sizes;
  })), parsed.icons || []);
  t.check(icons.length >= 2 && icons.every(Boolean), `the manifest's ${icons.length} icons load at their sizes`);

  // --- The page explains itself ---
  await page.setViewportSize({ width: 1024, height: 768 });
  await page.reload();
  await waitFor('the title', START, async () => (await state()).frames > 0);
  const keyLine = page.locator('#keys');
  t.check(await keyLine.isVisible() && /F1/.test(await keyLine.textContent()),
          `the key line shows under the picture: "${(await keyLine.textContent()).replace(/\s+/g, ' ').trim()}"`);
  const keysLink = page.getByRole('link', { name: 'all keys' });
  const table = await page.evaluate(async (href) => (await (await fetch(href)).text()), await keysLink.getAttribute('href'));
  t.check(/<table>/.test(table) && /ARE YOU SURE/.test(table), 'the link "all keys" leads to the full key table');
  const shown = await page.evaluate(() => ['export', 'import', 'watch', 'recordings'].map((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return Number(getComputedStyle(document.getElementById('bar')).opacity) == 1 && r.width > 0 &&
           r.bottom <= innerHeight && r.right <= innerWidth;
  }));
  t.check(shown.every(Boolean), 'export, import and the recordings are in sight without the mouse');
  const reached = [];
  for (let i = 0; i < 12 && reached.length < 4; ++i) {
    await page.keyboard.press('Tab');
    const id = await page.evaluate(() => document.activeElement && document.activeElement.id);
    if (['export', 'import', 'watch', 'recordings'].includes(id) && !reached.includes(id)) reached.push(id);
  }
  t.check(reached.length == 4, `Tab reaches them (${reached})`);
  const named = await page.evaluate(() => Array.from(document.querySelectorAll('button, input, select, canvas, a'))
      .filter((e) => !(e.textContent.trim() || e.getAttribute('aria-label') || (e.labels && e.labels.length))).map((e) => e.id));
  t.check(named.length == 0, `every control of the page has a name (unnamed: ${named})`);
  await page.screenshot({ path: join(outDir, 'anywhere_explained.png') });

  t.noErrors(errors);
} catch (e) {
  t.fail(e);
} finally {
  await context.close();
  await server.stop();
}
process.exit(t.end());
