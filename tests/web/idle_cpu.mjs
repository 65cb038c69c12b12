// A measurement, not a test: the processor time the game takes while it
// waits on the play screen, in the browser (every process of headless
// Chromium) and on the desktop (mirkholme-windowed under Xvfb), one after
// the other in one run on one machine.
//
//   node idle_cpu.mjs PAGE_DIR DESKTOP_GAME_DIR [SECONDS]
//
// Prints each as a share of one core, and their ratio; and the same browser
// with an empty page, for the browser's own share.
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromiumPid, cpuShare, desktopQuietShare, quietPlay } from './cost_lib.mjs';
import { args, launch, screenOf, servePage, sleep } from './page_lib.mjs';

const [pageDir, gameDir, secondsArg] = args('PAGE_DIR DESKTOP_GAME_DIR [SECONDS]', { out: null });
const SECONDS = Number(secondsArg || 20);

const url = await servePage(pageDir);
const browser = await launch();
try {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  const page = await context.newPage();
  // The browser's own share: the same Chromium with an empty page.
  await page.goto('about:blank');
  await sleep(3000);
  const blankCpu = await cpuShare(chromiumPid(), SECONDS);
  await page.goto(url);
  await quietPlay(page, await screenOf(context, page, url), 3000);
  const framesBefore = await page.evaluate(() => window.mirkholme.frames);
  const pageCpu = await cpuShare(chromiumPid(), SECONDS);
  const drawn = (await page.evaluate(() => window.mirkholme.frames)) - framesBefore;
  await page.screenshot({ path: join(tmpdir(), 'mirk_idle_page.png') });

  // The desktop program under Xvfb.
  const desktopCpu = await desktopQuietShare(browser, gameDir, url, SECONDS, 3000);

  const pct = (v) => (100 * v).toFixed(1) + '% of a core';
  console.log(`empty page (all Chromium processes): ${pct(blankCpu)}`);
  console.log(`page (all Chromium processes): ${pct(pageCpu)} (${drawn} frames drawn in ${SECONDS} s)`);
  console.log(`desktop program (mirkholme-windowed, Xvfb): ${pct(desktopCpu)}`);
  console.log(`ratio page / desktop: ${(pageCpu / desktopCpu).toFixed(2)}`);
} finally {
  await browser.close();
}
// The page's server is stopped as the process exits.
process.exit(0);
