// A measurement, not a test: what the page costs a player, each figure
// beside its floor measured in the same run, round after round.
//
//   node page_cost.mjs PAGE_DIR DESKTOP_GAME_DIR [ROUNDS] [SECONDS]
//
// - download: the bytes a plain static server sends for the page (no
//   compression), and what serve.py sends to a browser that asks for gzip;
// - start: load to the first frame on the canvas, beside a floor page that
//   fetches the title picture, decodes it and draws it;
// - title: the processor time of every Chromium process while the title
//   plays its music, beside a floor page that draws a 640x480 picture at 40
//   frames a second and loops the same music;
// - quiet play: the page on the play screen with nothing happening, beside
//   the desktop program (mirkholme-windowed under Xvfb) on the same screen.
import { cpSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromiumPid, cpuShare, desktopQuietShare, quietPlay } from './cost_lib.mjs';
import { args, copyPage, launch, screenOf, servePage, sleep, waitFor } from './page_lib.mjs';

const [pageDir, gameDir, roundsArg, secondsArg] = args('PAGE_DIR DESKTOP_GAME_DIR [ROUNDS] [SECONDS]', { out: null });
const ROUNDS = Number(roundsArg || 3);
const SECONDS = Number(secondsArg || 15);
const cpu = (root) => cpuShare(root, SECONDS);

// The floor pages, beside the game's in a copy of its folder.
const dir = copyPage(pageDir);
cpSync(join(pageDir, 'serve.py'), join(dir, 'serve.py'));
writeFileSync(join(dir, 'floor-start.html'), `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="640" height="480"></canvas><script>
fetch('MEDIA/IMAGES/TITLE/image.png').then((r) => r.blob()).then((b) => createImageBitmap(b)).then((bitmap) => {
  const c = document.getElementById('c').getContext('2d', {willReadFrequently: true});
  c.drawImage(bitmap, 0, 0);
  const image = c.getImageData(0, 0, 640, 480);
  c.putImageData(image, 0, 0);
  window.firstFrameAt = performance.now();
});
</script></body></html>`);
writeFileSync(join(dir, 'floor-title.html'), `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="640" height="480"></canvas><script>
(async () => {
  const bitmap = await createImageBitmap(await (await fetch('MEDIA/IMAGES/TITLE/image.png')).blob());
  const c = document.getElementById('c').getContext('2d', {willReadFrequently: true});
  c.drawImage(bitmap, 0, 0);
  const picture = c.getImageData(0, 0, 640, 480);
  const image = c.createImageData(640, 480);
  const audio = new AudioContext({sampleRate: 22050});
  const music = audio.createBufferSource();
  music.buffer = await audio.decodeAudioData(await (await fetch('MEDIA/MUSIC/sound.mp3')).arrayBuffer());
  music.loop = true;
  music.connect(audio.destination);
  music.start();
  // As the title: a new picture every 25 ms, shifted by a pixel or two.
  let n = 0;
  setInterval(() => {
    const shift = (n++ % 3) * 4;
    image.data.set(picture.data.subarray(shift), 0);
    c.putImageData(image, 0, 0);
  }, 25);
  window.playing = true;
})();
</script></body></html>`);

const pct = (v) => (100 * v).toFixed(2) + ' %';
const ratio = (a, b) => (a / b).toFixed(2);

// --- What a player downloads ---
const files = JSON.parse(/^const FILES = (.*);$/m.exec(readFileSync(join(pageDir, 'sw.js'), 'utf8'))[1]);
const plain = files.reduce((sum, [path]) => sum + statSync(join(pageDir, path)).size, 0) + statSync(join(pageDir, 'sw.js')).size;

const url = await servePage(dir);
let gzipped = 0;
for (const path of [...files.map(([p]) => p), 'sw.js']) {
  const response = await fetch(url + path, { headers: { 'Accept-Encoding': 'gzip' } });
  const bytes = Buffer.from(await response.arrayBuffer());
  gzipped += Number(response.headers.get('content-length') || bytes.length);
  // (fetch has unpacked it already.)
  if (!bytes.equals(readFileSync(join(dir, path)))) {
    throw new Error(`${path}: serve.py's gzip is not the file`);
  }
}
console.log(`download: ${(plain / 1e6).toFixed(3)} MB as a plain static server sends it (${files.length + 1} files); ` +
            `${(gzipped / 1e6).toFixed(3)} MB from serve.py to a browser that asks for gzip`);

const browser = await launch(['--autoplay-policy=no-user-gesture-required']);
try {
  for (let round = 1; round <= ROUNDS; ++round) {
    // --- Start ---
    const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
    const page = await context.newPage();
    // A first visit (the service worker puts itself in place meanwhile),
    // then the visits after it (answered from the worker's cache).
    const starts = {};
    for (const [what, address, probe] of [
      ['floor page', url + 'floor-start.html', () => window.firstFrameAt],
      ['page', url + '?seed=1', () => window.mirkholme && window.mirkholme.firstFrameAt],
      ['floor page again', url + 'floor-start.html', () => window.firstFrameAt],
      ['page again', url + '?seed=1', () => window.mirkholme && window.mirkholme.firstFrameAt],
    ]) {
      if (what == 'floor page again') await sleep(3000);  // the worker in place
      await page.goto(address);
      starts[what] = await waitFor(what, 30, () => page.evaluate(probe));
    }
    const marks = await page.evaluate(() => window.mirkholme.marks);
    console.log(`round ${round}: start to the first frame, first visit: page ${starts.page.toFixed(0)} ms, ` +
                `floor page ${starts['floor page'].toFixed(0)} ms, ratio ${ratio(starts.page, starts['floor page'])}; ` +
                `again: page ${starts['page again'].toFixed(0)} ms, floor page ${starts['floor page again'].toFixed(0)} ms, ` +
                `ratio ${ratio(starts['page again'], starts['floor page again'])} (the page's own marks: ` +
                Object.entries(marks).map(([k, v]) => `${k} ${v.toFixed(0)}`).join(', ') + ')');

    // --- The title, music playing ---
    await page.goto(url + 'floor-title.html');
    await waitFor('the floor title', 10, () => page.evaluate(() => window.playing));
    await sleep(2000);
    const floorTitle = await cpu(chromiumPid());
    await page.goto(url + '?seed=1');
    const screen = await screenOf(context, page, url);
    await waitFor('the title', 30, screen.title);
    await page.keyboard.press('Space');  // the music starts with the first key
    await sleep(2000);
    const title = await cpu(chromiumPid());
    console.log(`round ${round}: the title with its music: page ${pct(title)}, floor page ${pct(floorTitle)}, ` +
                `ratio ${ratio(title, floorTitle)} (of one core, every Chromium process)`);

    // --- Quiet play ---
    await quietPlay(page, screen, 4000);  // the graph rests too
    const framesBefore = await page.evaluate(() => window.mirkholme.frames);
    const quiet = await cpu(chromiumPid());
    const drawn = (await page.evaluate(() => window.mirkholme.frames)) - framesBefore;
    const audioState = await page.evaluate(() => window.mirkholme.audio && window.mirkholme.audio.state);
    await context.close();
    const desktopCpu = await desktopQuietShare(browser, gameDir, url, SECONDS, 4000);
    console.log(`round ${round}: quiet play: page ${pct(quiet)} (${drawn} frames drawn, audio ${audioState}), ` +
                `desktop program ${pct(desktopCpu)}, ratio ${ratio(quiet, desktopCpu)}`);
  }
  // The browser itself with an empty page, for scale.
  const blank = await browser.newPage();
  await blank.goto('about:blank');
  await sleep(2000);
  console.log(`an empty page (every Chromium process): ${pct(await cpu(chromiumPid()))}`);
} finally {
  await browser.close();
}
// The page's server is stopped as the process exits.
process.exit(0);
