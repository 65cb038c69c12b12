// Recordings watched in the browser: a golden recording dropped on the page
// plays in the canvas (sped up to 64x once it runs) and ends in the same
// final state that `mirkholme-replay --headless` prints for it; one picked with "Watch a
// recording" plays at real speed (its pictures come as the run's did), and
// Stop ends it.
//
//   node page_watch.mjs PAGE_DIR OUT_DIR REPLAY_PROGRAM RECORDING...
//
// REPLAY_PROGRAM: mirkholme-replay (native), or tools/mirkholme-replay.js
// of the web build (run with node).
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { START, STEP, args, openPage, pageTest, sleep, waitFor } from './page_lib.mjs';

const [pageDir, outDir, replay, ...recordings] = args('PAGE_DIR OUT_DIR REPLAY_PROGRAM RECORDING...', { needed: 4 });
const headless = (file) => {
  const [program, ...args] = replay.endsWith('.js') ? ['node', replay] : [replay];
  return execFileSync(program, [...args, '--headless', file], { timeout: START * 1000 }).toString();
};

await pageTest(pageDir, async (t, url, browser) => {
  const { context, page, errors } = await openPage(browser, { viewport: { width: 1024, height: 768 } });
  const frames = () => page.evaluate(() => window.mirkholme ? window.mirkholme.frames : 0);
  const watchingPage = async () => (await page.evaluate(() => window.mirkholme.watching)) && (await frames()) > 0;
  await page.goto(url);
  t.check(await waitFor('the game', START, async () => (await frames()) > 0), 'the page plays the game');

  // Dropped on the page, at the fastest speed the page offers.
  for (const file of recordings) {
    const name = basename(file);
    const expected = headless(file);
    const drop = await page.evaluateHandle(([bytes, fileName]) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(bytes)], fileName));
      return transfer;
    }, [Array.from(readFileSync(file)), name]);
    await page.dispatchEvent('#stage', 'drop', { dataTransfer: drop });
    // Past the title a question comes first; on the title it plays at once.
    const watch = page.getByRole('button', { name: `Watch ${name}` });
    if (await watch.isVisible().catch(() => false)) await watch.click();
    // The page loads again to watch: only then is the speed its own.
    if (!t.check(await waitFor('the watching page', START, watchingPage), `${name} dropped on the page is watched`)) break;
    await page.selectOption('#watch-speed', '64');
    const ended = await waitFor(`the end of ${name}`, 2 * START, () => page.evaluate(() =>
      window.mirkholme && window.mirkholme.watchResult ? window.mirkholme.watchResult : null));
    t.check(ended && ended.state == expected,
            `${name} dropped on the page ends as mirkholme-replay --headless prints (${ended && ended.verdict})`);
    if (ended && ended.state != expected) console.log(`page:\n${ended.state}\nheadless:\n${expected}`);
    await page.screenshot({ path: join(outDir, `watch_${name}.png`) });
    t.check(await page.getByRole('button', { name: 'Back to the game' }).isVisible(), 'the page offers the game again');
    await page.getByRole('button', { name: 'Back to the game' }).click();
    await waitFor('the game again', START, async () => !(await page.evaluate(() => window.mirkholme.watching)) &&
                  (await frames()) > 0);
  }

  // Picked with the button, at real speed: after two seconds the run is
  // two seconds in (the frames come as they came), then Stop.
  const first = recordings[0];
  const chooser = page.waitForEvent('filechooser');
  await page.click('#watch');
  await (await chooser).setFiles(first);
  const watch = page.getByRole('button', { name: `Watch ${basename(first)}` });
  if (await watch.isVisible().catch(() => false)) await watch.click();
  t.check(await waitFor('the watching page', START, watchingPage), `${basename(first)} picked with the button is watched`);
  await sleep(2000);
  t.check(!(await page.evaluate(() => window.mirkholme.watchResult)), 'at real speed the run is still playing after 2 s');
  await page.screenshot({ path: join(outDir, 'watch_real_speed.png') });
  await page.click('#watch-stop');
  const stopped = await waitFor('the stop', STEP, () => page.evaluate(() => window.mirkholme.watchResult));
  t.check(stopped && /Stopped before the end/.test(stopped.verdict), `Stop ends it (${stopped && stopped.verdict})`);
  t.noErrors(errors);
});
