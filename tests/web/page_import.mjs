// The page's import of a character file, as a hostile or an unlucky player
// meets it: a file larger than a character file can be (one byte over, and
// a valid hero padded to 300 MiB) is refused with a line on the page while
// the game goes on; a file that holds a name already saved asks first, and
// keeps or replaces that hero as the player answers.
//
//   node page_import.mjs PAGE_DIR OUT_DIR
import { closeSync, openSync, ftruncateSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { START, STEP, args, openPage, pageTest, readHero, screenOf, waitFor } from './page_lib.mjs';

const [pageDir, outDir] = args('PAGE_DIR OUT_DIR');

// A character file as the game writes it: 232 + n bytes.
function hero(name, gold) {
  const fields = [15, 15, 10, 12, 10, 10, 20, 20, 5, 5, 0, gold, 0, 1, 25, 13, 1];
  const items = [0, 0, -1, ...Array(17).fill(0)];
  const effects = Array(20).fill(0);
  const bytes = Buffer.alloc(232 + name.length);
  bytes.writeUInt32LE(name.length, 0);
  bytes.write(name, 4, 'latin1');
  [...fields, ...items, ...effects].forEach((v, i) => bytes.writeInt32LE(v, 4 + name.length + 4 * i));
  return bytes;
}

const files = {};
const file = (name, bytes) => {
  const path = join(outDir, name);
  writeFileSync(path, bytes);
  return (files[name] = path);
};
file('KEPT.svg', hero('KEPT', 50));
file('KEPT-RICH.svg', hero('KEPT', 999));
file('ONEOVER.svg', Buffer.concat([hero('ONEOVER', 50), Buffer.alloc(252 - hero('ONEOVER', 50).length)]));
// 300 MiB, a valid hero at its start (sparse: no disk is spent on it).
const huge = file('HUGE.svg', hero('HUGE', 50));
const fd = openSync(huge, 'r+');
ftruncateSync(fd, 300 * 1024 * 1024);
closeSync(fd);

await pageTest(pageDir, async (t, url, browser) => {
  const { context, page, errors } = await openPage(browser);
  await page.goto(url);
  const screen = await screenOf(context, page, url);
  t.check(await waitFor('the title', START, screen.title), 'the title menu is on the canvas');
  const note = () => page.textContent('#note');
  async function pick(path) {
    const chooser = page.waitForEvent('filechooser');
    await page.click('#import');
    await (await chooser).setFiles(path);
    await page.mouse.move(100, 400);  // the tools in the corner hide again
  }

  // --- Too large: refused, and the game goes on ---
  for (const [name, bytes] of [['ONEOVER.svg', 252], ['HUGE.svg', 300 * 1024 * 1024]]) {
    const frames = await page.evaluate(() => window.mirkholme.frames);
    await pick(files[name]);
    const said = await waitFor('the refusal', STEP, async () => {
      const text = await note();
      return text.startsWith(`${name} is not a character file: it has ${bytes} bytes`) ? text : null;
    });
    t.check(said, `${name} (${bytes} bytes) is refused: "${said}"`);
    const more = await waitFor('more frames', STEP, async () => {
      const now = await page.evaluate(() => window.mirkholme.frames);
      return now > frames + 2 ? now : null;
    });
    t.check(more && await waitFor('the title', STEP, screen.title), `the title plays on after ${name} (${frames} frames, then ${more})`);
  }
  await page.screenshot({ path: join(outDir, 'import_refused.png') });
  await page.mouse.move(100, 400);
  await page.reload();
  t.check(await waitFor('the title', START, screen.title), 'the page reloads to the title');
  await page.keyboard.press('r');
  await waitFor('the old-name prompt', STEP,
                async () => (await screen.text('plain', 0, 256, 29, 3)) == 'WHAT IS THE CHARACTER S NAME?');
  await page.keyboard.type('huge', { delay: 60 });
  await page.keyboard.press('Enter');
  t.check(!await waitFor('HUGE in play', STEP, () => screen.play('HUGE')), 'nothing of the refused files was stored');
  await page.reload();

  // --- A name already saved: asked first ---
  await waitFor('the title', START, screen.title);
  await pick(files['KEPT.svg']);
  t.check(await waitFor('the first import', STEP, async () => (await note()) == 'KEPT can now be read in with R.'),
          'KEPT.svg is imported under its name');
  const gold = async () => (await screen.text('plain', 368, 112, 8)).trim();
  for (const [answer, expected] of [['Keep the saved KEPT', 'GD 50'], ['Replace KEPT', 'GD 999']]) {
    await pick(files['KEPT-RICH.svg']);
    const question = await waitFor('the question', STEP, async () => {
      const text = await page.textContent('#asked');
      return text.includes('A hero named KEPT is already saved here') ? text : null;
    });
    t.check(question && await page.getByRole('button', { name: answer }).isVisible(),
            `importing KEPT again asks first: "${question && question.split('?')[0]}?"`);
    if (answer.startsWith('Replace')) await page.screenshot({ path: join(outDir, 'import_asks.png') });
    await page.getByRole('button', { name: answer }).click();
    await page.mouse.move(100, 400);
    t.check(await readHero(page, screen, 'KEPT') && await waitFor('the gold', STEP, async () => (await gold()) == expected),
            `"${answer}": KEPT plays with ${expected} (${await gold()})`);
    await page.reload();
    await waitFor('the title', START, screen.title);
  }
  t.noErrors(errors);
});
