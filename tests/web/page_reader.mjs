// The page read out to a player who cannot see it: a stored hero (imported
// through the page's tools), on a fixed seed, takes a few steps and fights,
// while the test
// reads the message window off the screenshots, as a sighted player would;
// the live region (aria-live) then holds every line the window showed, in
// the order shown, with the open question and the status panel's changes.
//
//   node page_reader.mjs PAGE_DIR OUT_DIR
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { START, STEP, args, openPage, pageTest, readHero, screenOf, sleep, waitFor } from './page_lib.mjs';

const [pageDir, outDir] = args('PAGE_DIR OUT_DIR');

// A hero strong enough to win a few fights on level 1: 232 + n bytes.
const NAME = 'READER';
const fields = [18, 18, 10, 18, 10, 10, 150, 150, 5, 5, 0, 0, 0, 4, 25, 13, 1];
const items = [5, 5, 5, ...Array(17).fill(0)];
const hero = Buffer.alloc(232 + NAME.length);
hero.writeUInt32LE(NAME.length, 0);
hero.write(NAME, 4, 'latin1');
[...fields, ...items, ...Array(20).fill(0)].forEach((v, i) => hero.writeInt32LE(v, 4 + NAME.length + 4 * i));
const heroFile = join(outDir, `${NAME}.svg`);
writeFileSync(heroFile, hero);

await pageTest(pageDir, async (t, url, browser) => {
  const { context, page, errors } = await openPage(browser);
  // A fixed seed: the stored hero meets the same cells on every run.
  await page.goto(`${url}?seed=${process.env.MIRK_PAGE_SEED || '1'}`);
  const screen = await screenOf(context, page, url);
  t.check(await waitFor('the title', START, screen.title), 'the title menu is on the canvas');
  const heard = () => page.evaluate(() => window.mirkholme.heard.slice());
  t.check((await heard()).includes('WOULD YOU LIKE TO:'), 'the live region says the title menu');

  const chooser = page.waitForEvent('filechooser');
  await page.click('#import');
  await (await chooser).setFiles(heroFile);
  await page.mouse.move(100, 400);
  await waitFor('the import', STEP, async () => (await page.textContent('#note')).startsWith(NAME));
  t.check(await readHero(page, screen, NAME), `${NAME} read in with R`);

  // What the window shows, sampled: each line the moment it is seen.
  const seen = [];
  const last = ['', '', '', '', ''];
  async function look() {
    const lines = await screen.messages();
    lines.forEach((line, row) => {
      const text = line.toUpperCase();
      if (text != last[row] && text != '' && text != '->') seen.push(text);
      last[row] = text;
    });
    return lines;
  }
  // Watches until the window has been quiet for `ms`.
  async function settle(ms) {
    let was = (await look()).join('|');
    let quietSince = Date.now();
    while (Date.now() - quietSince < ms) {
      await sleep(100);
      const now = (await look()).join('|');
      if (now != was) {
        was = now;
        quietSince = Date.now();
      }
    }
    return was.split('|');
  }
  let steps = 0, fights = 0;
  const moves = ['w', 'd', 'x', 'a'];
  for (let turn = 0; turn < 60 && !(steps >= 3 && fights >= 1); ++turn) {
    const lines = await settle(2000);
    const open = lines.join(' ').toUpperCase().replace(/\s+/g, ' ').trim();
    if (open.includes('FIGHT, CAST, OR EVADE:') && !/FIGHT, CAST, OR EVADE: ?F/.test(open)) {
      ++fights;
      await page.keyboard.press('f');
    } else if (open.includes('TRY AGAIN')) {
      break;
    } else if (!/[?:]/.test(open) && !open.includes('HIT ANY KEY')) {
      ++steps;
      await page.keyboard.press(moves[turn % 4]);
    } else {
      await page.keyboard.press(open.includes('HIT ANY KEY') ? 'Space' : 'n');
    }
  }
  await settle(2000);
  await page.screenshot({ path: join(outDir, 'reader_play.png') });
  const said = await heard();
  writeFileSync(join(outDir, 'reader_heard.txt'), said.join('\n') + '\n');
  writeFileSync(join(outDir, 'reader_seen.txt'), seen.join('\n') + '\n');
  t.check(steps >= 3 && fights >= 1, `${steps} steps and ${fights} fights played`);
  // Every line seen is in the live region, in the order seen.
  let at = 0;
  const missing = [];
  for (const line of seen) {
    const found = said.indexOf(line, at);
    if (found < 0) missing.push(line);
    else at = found + 1;
  }
  t.check(seen.length > 5 && missing.length == 0,
          `the live region holds the ${seen.length} lines the window showed, in order` +
          (missing.length ? ` (missing or out of order: ${missing.join(' / ')})` : ''));
  t.check(said.some((l) => /^FIGHT, CAST, OR EVADE:/.test(l)), 'the open question is said');
  t.check(said.some((l) => /^EX \d+$/.test(l)) && said.some((l) => /^HP \d+\/150$/.test(l)),
          'the status panel is said, and its changes');
  const live = await page.evaluate(() => {
    const region = document.getElementById('reader');
    return { live: region.getAttribute('aria-live'), text: Array.from(region.children).map((p) => p.textContent) };
  });
  t.check(live.live == 'polite' && live.text.join('\n') == said.slice(-live.text.length).join('\n'),
          'the page carries them in its aria-live region');
  t.noErrors(errors);
});
