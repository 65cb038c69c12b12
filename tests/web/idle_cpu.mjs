// A measurement, not a test: the processor time the game takes while it
// waits on the play screen, in the browser (every process of headless
// Chromium) and on the desktop (mirkholme-windowed under Xvfb), one after
// the other in one run on one machine.
//
//   node idle_cpu.mjs PAGE_DIR DESKTOP_GAME_DIR [SECONDS]
//
// Prints each as a share of one core, and their ratio; and the same browser
// with an empty page, for the browser's own share.
import { spawn, execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startDesktop } from './desktop.mjs';
import { openReader } from './screen_text.mjs';

const [pageDir, gameDir, secondsArg] = process.argv.slice(2);
const SECONDS = Number(secondsArg || 20);
const TICKS = 100;  // clock ticks a second of /proc's times
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// utime + stime of a process and all it started, in ticks.
function treeTicks(root) {
  const children = {};
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      (children[fields[1]] ||= []).push({ pid: name, ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {}
  }
  let total = 0;
  const visit = (pid) => { for (const c of children[pid] || []) { total += c.ticks; visit(c.pid); } };
  const self = readFileSync(`/proc/${root}/stat`, 'utf8');
  const f = self.slice(self.lastIndexOf(')') + 2).split(' ');
  total += Number(f[11]) + Number(f[12]);
  visit(String(root));
  return total;
}

// The browser that playwright started: a child of this process.
function chromiumPid() {
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const parent = stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1];
      if (parent == String(process.pid) && readFileSync(`/proc/${name}/cmdline`, 'utf8').includes('chromium')) return name;
    } catch {}
  }
  throw new Error('no chromium process');
}

async function measure(root) {
  const start = treeTicks(root);
  await sleep(SECONDS * 1000);
  return (treeTicks(root) - start) / TICKS / SECONDS;
}

async function waitFor(seconds, probe) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await probe()) return true;
    await sleep(200);
  }
  throw new Error('the play screen did not come');
}

const server = spawn('python3', [join(pageDir, 'serve.py'), '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve) => server.stdout.on('data', (d) => {
  const m = /http:\/\/\S+/.exec(d.toString());
  if (m) resolve(m[0]);
}));
const browser = await chromium.launch({
  executablePath: execFileSync('sh', ['-c', 'command -v chromium']).toString().trim(),
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--force-color-profile=srgb'],
});
const playScreen = (reader, shot) => async () =>
  (await reader.read(await shot(), 'invert', 368, 454, 16)) == 'DUNGEON LEVEL 1';

try {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  const reader = await openReader(context, url);
  const page = await context.newPage();
  // The browser's own share: the same Chromium with an empty page.
  await page.goto('about:blank');
  await sleep(3000);
  const blankCpu = await measure(chromiumPid());
  await page.goto(url);
  await waitFor(30, async () => (await page.evaluate(() => window.mirkholme.frames)) > 5);
  for (const key of ['s', 'Enter']) {
    await page.keyboard.press(key);
    await sleep(1500);
  }
  await page.keyboard.type('idle', { delay: 60 });
  await page.keyboard.press('Enter');
  await waitFor(30, playScreen(reader, () => page.screenshot()));
  await reader.close();
  await sleep(3000);  // the arrival's own pauses are over
  const framesBefore = await page.evaluate(() => window.mirkholme.frames);
  const pageCpu = await measure(chromiumPid());
  const drawn = (await page.evaluate(() => window.mirkholme.frames)) - framesBefore;
  await page.screenshot({ path: join(tmpdir(), 'mirk_idle_page.png') });

  // The desktop program under Xvfb.
  const desktop = await startDesktop(gameDir);
  const reader2 = await openReader(context, url);
  for (const key of ['s', 'Return']) {
    desktop.key(key);
    await sleep(1500);
  }
  for (const key of ['i', 'd', 'l', 'e', 'Return']) {
    desktop.key(key);
    await sleep(150);
  }
  await waitFor(30, playScreen(reader2, desktop.shot));
  await reader2.close();
  await sleep(3000);
  const desktopCpu = await measure(desktop.pid);
  desktop.stop();

  const pct = (v) => (100 * v).toFixed(1) + '% of a core';
  console.log(`empty page (all Chromium processes): ${pct(blankCpu)}`);
  console.log(`page (all Chromium processes): ${pct(pageCpu)} (${drawn} frames drawn in ${SECONDS} s)`);
  console.log(`desktop program (mirkholme-windowed, Xvfb): ${pct(desktopCpu)}`);
  console.log(`ratio page / desktop: ${(pageCpu / desktopCpu).toFixed(2)}`);
} finally {
  await browser.close();
  server.kill();
}
