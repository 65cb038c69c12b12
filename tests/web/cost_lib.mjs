// What the measurements of the page's cost share: the processor time of a
// process and of all it started (from /proc), the browser Playwright
// started, and the quiet play screen, in the page and in the desktop
// program, to measure it on.
import { readFileSync, readdirSync } from 'node:fs';
import { startDesktop } from './desktop.mjs';
import { START, desktopPlayer, newHero, screenOf, sleep, waitFor } from './page_lib.mjs';

const TICKS = 100;  // clock ticks a second of /proc's times

// A process's parent and its utime + stime in ticks, from its stat line.
function statOf(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return { parent: fields[1], ticks: Number(fields[11]) + Number(fields[12]) };
}

// utime + stime of a process and all it started, in ticks.
function treeTicks(root) {
  const children = {};
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const { parent, ticks } = statOf(name);
      (children[parent] ||= []).push({ pid: name, ticks });
    } catch {}
  }
  let total = statOf(root).ticks;
  const visit = (pid) => { for (const c of children[pid] || []) { total += c.ticks; visit(c.pid); } };
  visit(String(root));
  return total;
}

// The browser that Playwright started: a child of this process.
export function chromiumPid() {
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      if (statOf(name).parent == String(process.pid) && readFileSync(`/proc/${name}/cmdline`, 'utf8').includes('chromium')) {
        return name;
      }
    } catch {}
  }
  throw new Error('no chromium process');
}

// The share of one core that `root` and all it started take over `seconds`.
export async function cpuShare(root, seconds) {
  const start = treeTicks(root);
  await sleep(seconds * 1000);
  return (treeTicks(root) - start) / TICKS / seconds;
}

// A new hero played from the title to the play screen on `screen` (the
// page's, or the desktop program's as desktopPlayer plays it), and the
// arrival's own pauses over (`settleMs`): nothing happens from then on.
export async function quietPlay(player, screen, settleMs) {
  if (!await waitFor('the title', START, screen.title) || !await newHero(player, screen, 'IDLE')) {
    throw new Error('the play screen did not come');
  }
  await screen.reader.close();
  await sleep(settleMs);
}

// The desktop program (mirkholme-windowed under Xvfb) in quiet play: its
// share of a core over `seconds`. `browser` reads its screen.
export async function desktopQuietShare(browser, gameDir, url, seconds, settleMs) {
  const desktop = await startDesktop(gameDir);
  try {
    const context = await browser.newContext();
    await quietPlay(desktopPlayer(desktop), await screenOf(context, await context.newPage(), url, async () => desktop.shot()),
                    settleMs);
    await context.close();
    return await cpuShare(desktop.pid, seconds);
  } finally {
    desktop.stop();
  }
}
