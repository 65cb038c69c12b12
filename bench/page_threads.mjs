// A measurement, not a test: where the page's processor time goes on the
// quiet play screen, thread by thread, across every Chromium process: the
// time each thread ran and how often it woke (its voluntary context
// switches), over the same seconds. Several pages (PAGE_DIR,PAGE_DIR2,...:
// a build before a change and after it) take turns in each round, in the
// same browser; an empty page is the floor.
//
//   node bench/page_threads.mjs PAGE_DIR[,PAGE_DIR...] [SECONDS] [ROUNDS] [ROWS]
//
// (tests/web's npm ci first: it drives Chromium through Playwright.)
import { cpSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { copyPage, launch, newHero, screenOf, servePage, sleep, waitFor } from '../tests/web/page_lib.mjs';

const [pageDir, secondsArg, roundsArg] = process.argv.slice(2);
if (!pageDir) {
  console.error('usage: node bench/page_threads.mjs PAGE_DIR[,PAGE_DIR...] [SECONDS] [ROUNDS] [ROWS]');
  process.exit(2);
}
const SECONDS = Number(secondsArg || 10);
const ROUNDS = Number(roundsArg || 1);
const ROWS = Number(process.argv[5] || 12);

function parentOf(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  return stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1];
}

// Every process under `root`, itself included.
function tree(root) {
  const children = {};
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      (children[parentOf(name)] ||= []).push(name);
    } catch {}
  }
  const all = [];
  const visit = (pid) => { all.push(pid); for (const c of children[pid] || []) visit(c); };
  visit(String(root));
  return all;
}

function kindOf(pid) {
  try {
    const cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
    const type = cmdline.find((a) => a.startsWith('--type='));
    const sub = cmdline.find((a) => a.startsWith('--utility-sub-type='));
    return type ? type.slice(7) + (sub ? ':' + sub.slice(20).split('.').pop() : '') : 'browser';
  } catch {
    return '?';
  }
}

// Per thread: nanoseconds run and voluntary switches, keyed "pid/tid".
function threads(root) {
  const out = new Map();
  for (const pid of tree(root)) {
    const kind = kindOf(pid);
    let tids = [];
    try {
      tids = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const tid of tids) {
      try {
        const run = Number(readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
        const status = readFileSync(`/proc/${pid}/task/${tid}/status`, 'utf8');
        const wakes = Number(/voluntary_ctxt_switches:\s+(\d+)/.exec(status)[1]);
        const name = readFileSync(`/proc/${pid}/task/${tid}/comm`, 'utf8').trim();
        out.set(`${pid}/${tid}`, { kind, name, run, wakes });
      } catch {}
    }
  }
  return out;
}

function browserPid() {
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      if (parentOf(name) == String(process.pid) && readFileSync(`/proc/${name}/cmdline`, 'utf8').includes('chromium')) {
        return name;
      }
    } catch {}
  }
  throw new Error('no chromium process');
}

async function profile(root, seconds) {
  const before = threads(root);
  await sleep(seconds * 1000);
  const after = threads(root);
  const rows = [];
  let total = 0;
  for (const [key, a] of after) {
    const b = before.get(key) || { run: 0, wakes: 0 };
    const run = (a.run - b.run) / 1e9 / seconds;
    const wakes = (a.wakes - b.wakes) / seconds;
    total += run;
    if (run > 0 || wakes > 0) rows.push({ key, kind: a.kind, name: a.name, run, wakes });
  }
  rows.sort((x, y) => y.run - x.run);
  return { rows, total };
}

function print(title, { rows, total }) {
  console.log(`${title}: ${(100 * total).toFixed(2)} % of a core in all`);
  for (const r of rows.slice(0, ROWS)) {
    console.log(`  ${(100 * r.run).toFixed(3).padStart(7)} %  ${r.wakes.toFixed(1).padStart(7)} wakes/s  ` +
                `${r.kind.padEnd(22)} ${r.name} (${r.key})`);
  }
}

const pages = [];
for (const pageDirOne of pageDir.split(',')) {
  const dir = copyPage(pageDirOne);
  cpSync(join(pageDirOne, 'serve.py'), join(dir, 'serve.py'));
  pages.push({ name: pageDirOne, url: await servePage(dir), totals: [] });
}
const browser = await launch(['--autoplay-policy=no-user-gesture-required']);
try {
  const root = browserPid();
  const floor = [];
  for (let round = 1; round <= ROUNDS; ++round) {
    for (const one of pages) {
      const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
      const page = await context.newPage();
      await page.goto(one.url + '?seed=1');
      const screen = await screenOf(context, page, one.url);
      await waitFor('the title', 30, screen.title);
      if (!await newHero(page, screen, 'IDLE')) throw new Error('no play screen');
      await screen.reader.close();
      await sleep(4000);
      const frames = await page.evaluate(() => window.mirkholme.frames);
      const cost = await profile(root, SECONDS);
      one.totals.push(cost.total);
      print(`round ${round}, ${one.name}, quiet play`, cost);
      console.log(`  (${(await page.evaluate(() => window.mirkholme.frames)) - frames} frames drawn)`);
      await context.close();
    }
    const blank = await browser.newPage();
    await blank.goto('about:blank');
    await sleep(2000);
    const empty = await profile(root, SECONDS);
    floor.push(empty.total);
    print(`round ${round}, an empty page`, empty);
    await blank.close();
  }
  const range = (v) => `${(100 * Math.min(...v)).toFixed(2)}-${(100 * Math.max(...v)).toFixed(2)} %`;
  for (const one of pages) console.log(`${one.name}: ${range(one.totals)} of a core over ${ROUNDS} rounds`);
  console.log(`an empty page: ${range(floor)}`);
} finally {
  await browser.close();
}
