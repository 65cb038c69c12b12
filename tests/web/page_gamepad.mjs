// The page played by a gamepad alone, through the browser's Gamepad API:
// a stand-in pad (an injected navigator.getGamepads, the standard layout)
// whose buttons the test presses. The game shows the pad's choices in the
// desktop's own panel beside the picture: the title's START, a new hero
// named on the letter grid (B takes a letter back, START is OK), "DUNGEON
// LEVEL 1" and the name read off the canvas; the stairway's question
// answered by a choice (up to the inn, where START saves, and back down);
// START saves with YES, READ and the grid read the hero back; the stick
// steps; the pad unplugged, the picture is alone again and the page polls
// no more; plugged in again, the panel is back. A fixed seed
// (?seed=1) takes the same path every time; every wait is for what the
// canvas shows. The screenshots stay in OUT_DIR.
//
//   node page_gamepad.mjs PAGE_DIR OUT_DIR
import { join } from 'node:path';
import { START as START_WAIT, STEP, args, canvasShot, openPage, pageTest, screenOf, waitFor } from './page_lib.mjs';

const [pageDir, outDir] = args('PAGE_DIR OUT_DIR');

const NAME = 'PADHERO';
const SEED = '1';  // the hero arrives at the stairway up
// The standard layout's buttons.
const A = 0, B = 1, START = 9, UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;
// The name's grid: A to Z, 0 to 9, DEL, OK, three a row.
const GRID = [...'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789', 'DEL', 'OK'];
const COLUMNS = 3, PANEL_X = 640 + 8, PANEL_TOP = 16, PANEL_STEP = 32;
// The stand-in pad, put in the page before its own scripts run.
function standInPad() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { id: 'Stand-in (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
                axes: [0, 0, 0, 0], buttons, timestamp: 0 };
  window.standInPad = pad;
  window.standInPolls = 0;
  Object.defineProperty(navigator, 'getGamepads', {
    configurable: true,
    value: () => { ++window.standInPolls; return [pad.connected ? pad : null, null, null, null]; },
  });
}

await pageTest(pageDir, async (t, address, browser) => {
  const { context, page, errors } = await openPage(browser, { viewport: { width: 1000, height: 700 } },
                                                      { init: standInPad, loud: true });
  // (screenOf puts the game's page in front again, where the browser runs
  // its frames, and so its polls of the pad, at full rate.)
  const screen = await screenOf(context, page, address, () => canvasShot(page));
  const photo = (file) => page.screenshot({ path: join(outDir, file) });
  const canvasWidth = () => page.evaluate(() => document.getElementById('screen').width);
  // The panel's lines, from one look at the canvas; the chosen one is lit
  // (read in lower case) behind a '>'.
  async function panel(lines = 6, cells = 11) {
    const shot = await canvasShot(page);
    const out = [];
    for (let i = 0; i < lines; ++i) out.push(await screen.reader.read(shot, 'plain', PANEL_X, PANEL_TOP + PANEL_STEP * i, cells));
    return out.filter((line) => line != '');
  }
  const panelIs = async (...lines) => (await panel(lines.length + 1)).join('|') == lines.join('|');
  const panelStarts = async (...lines) => (await panel(lines.length)).join('|') == lines.join('|');
  // A button down, seen by the page, and up again.
  async function press(button) {
    const set = (down) => page.evaluate(([b, d]) => {
      window.standInPad.buttons[b].pressed = d;
      window.standInPad.buttons[b].value = d ? 1 : 0;
    }, [button, down]);
    const held = () => page.evaluate((b) => !!window.mirkholme.pad.held[b], button);
    await set(true);
    await waitFor('the press seen', STEP, held);
    await set(false);
    await waitFor('the release seen', STEP, async () => !(await held()));
  }
  // The left stick pushed all the way and let go.
  async function push(x, y) {
    const set = (a, b) => page.evaluate(([p, q]) => { window.standInPad.axes[0] = p; window.standInPad.axes[1] = q; }, [a, b]);
    const stuck = () => page.evaluate(() => window.mirkholme.pad.axes);
    await set(x, y);
    await waitFor('the stick seen', STEP, async () => (await stuck()) == `${x},${y}`);
    await set(0, 0);
    await waitFor('the stick back', STEP, async () => (await stuck()) == '0,0');
  }
  // On the letter grid, from cell `at` to the cell of `label` (as the
  // panel moves: by rows, then along the row), and A.
  async function typeOnGrid(at, label) {
    const to = GRID.indexOf(label);
    while (at != to) {
      const row = Math.floor(at / COLUMNS), toRow = Math.floor(to / COLUMNS);
      if (row != toRow) {
        await press(toRow > row ? DOWN : UP);
        at += (toRow > row ? 1 : -1) * COLUMNS;
        if (at >= GRID.length) at = GRID.length - 1;
      } else {
        await press(to > at ? RIGHT : LEFT);
        at += to > at ? 1 : -1;
      }
    }
    await press(A);
    return at;
  }
  // Arrived: a stairway's question is answered STAY (DOWN and A), until the
  // panel shows that nothing is asked.
  async function settle() {
    const asked = await waitFor('the arrival', STEP, async () =>
      (await panelIs('>up', ' STAY')) ? 'stairs' : (await panel(1, 9))[0] == 'PAD MOVE' ? 'nothing' : '');
    if (asked == 'stairs') {
      await press(DOWN);
      await press(A);
      await waitFor('nothing asked', STEP, async () => (await panel(1, 9))[0] == 'PAD MOVE');
    }
  }
  // A name from cell `at` (a new grid starts at its first).
  async function typeName(name, at = 0) {
    for (const letter of name) at = await typeOnGrid(at, letter);
    return at;
  }
  const nameShown = async (name) =>
    (await screen.text('plain', 0, 0, 24 + name.length)) == `YOUR NAME,  NOBLE SIRE? ${name}`.trim();

  // --- The title, with the pad's panel beside the picture ---
  await page.goto(`${address}?seed=${SEED}`);
  t.check(await waitFor('the title', START_WAIT, screen.title), 'the title menu is on the canvas');
  t.check(await waitFor('the panel', STEP, async () => (await canvasWidth()) > 640 && (await panelIs('>start', ' READ', ' SETTINGS'))),
          `with a pad the panel beside the picture offers START (chosen), READ and SETTINGS (${(await panel()).join(' | ')})`);
  const picture = await page.locator('#screen').boundingBox(), bar = await page.locator('#bar').boundingBox();
  t.check(picture.y + picture.height <= bar.y, 'the picture and its panel are whole, above the bar');
  await photo('pad_title.png');

  // --- A new hero: A, A, the name on the grid, START for OK ---
  await press(A);
  t.check(await waitFor('the stats', STEP, async () => (await screen.text('plain', 0, 0, 18)) == '<RET> TO USE STATS'),
          'A on START rolls the stats');
  await press(A);
  t.check(await waitFor('the name prompt', STEP, async () => (await nameShown('')) && (await panelStarts('>a   B   C', ' D   E   F',
          ' G   H   I', ' J   K   L', ' M   N   O', ' P   Q   R'))),
          `A on USE STATS asks the name, with the letter grid (${(await panel()).join(' | ')})`);
  let at = await typeName('PAX');
  await waitFor('PAX', STEP, () => nameShown('PAX'));
  await press(B);
  t.check(await waitFor('PA', STEP, () => nameShown('PA')), 'B takes a letter back');
  await typeName('DHERO', at);
  t.check(await waitFor(NAME, STEP, () => nameShown(NAME)), `the letters chosen on the grid are the name: ${NAME}`);
  await photo('pad_name.png');
  await press(START);
  t.check(await waitFor('the play screen', STEP, () => screen.play(NAME)), `START is OK: DUNGEON LEVEL 1 and ${NAME}`);

  // --- The stairway's question by a choice: up to the inn, START saves there ---
  t.check(await waitFor('the stairway\'s choices', STEP, () => panelIs('>up', ' STAY')), 'the stairway offers UP and STAY');
  await photo('pad_play.png');
  await press(A);
  t.check(await waitFor('the inn', STEP, async () => (await panelIs('>to dungeon', ' SAVE')) &&
                        (await screen.messages()).join(' ').includes('RETURN TO DUNGEON')),
          'A on UP climbs to the inn, which offers TO DUNGEON and SAVE');
  await press(START);
  t.check(await waitFor('saved at the inn', STEP, async () => (await screen.messages()).join(' ').includes(`${NAME} SAVED`)),
          `START at the inn saves: "${NAME} SAVED"`);
  await photo('pad_inn.png');
  // The panel is blank while the picture is held, and offers the choices
  // again when the game takes a key.
  await waitFor('the inn\'s choices again', STEP, () => panelIs('>to dungeon', ' SAVE'));
  await press(A);
  t.check(await waitFor('the dungeon again', STEP, () => screen.play(NAME)), 'A on TO DUNGEON goes back down');
  await settle();
  const hints = (await panel(10, 12)).join(' | ');
  t.check(hints == 'PAD MOVE | a   STAY | x   CAST | y   HELP | START SAVE | BACK QUIT | LB  SCROLL | RB  HEALING | RT  STRENGTH',
          `with nothing asked the panel tells what the buttons do (${hints})`);

  // --- START, YES: saved; READ and the grid: the hero back ---
  await press(START);
  t.check(await waitFor('ARE YOU SURE?', STEP, async () => (await panelIs('>yes', ' NO')) &&
                        (await screen.messages()).includes('ARE YOU SURE?')),
          'START asks "ARE YOU SURE?" with YES and NO');
  await press(A);
  t.check(await waitFor('the saved line', STEP, async () => (await screen.text('plain', 0, 336, 16)) == `${NAME} SAVED`),
          `A on YES: "${NAME} SAVED"`);
  t.check(await waitFor('the title after the save', STEP, screen.title), 'the save returns to the title');
  await waitFor('the title\'s choices', STEP, () => panelIs('>start', ' READ', ' SETTINGS'));
  await press(DOWN);
  await press(A);
  t.check(await waitFor('the old-name prompt', STEP,
                        async () => (await screen.text('plain', 0, 256, 29, 3)) == 'WHAT IS THE CHARACTER S NAME?'),
          'DOWN and A on READ ask for the character\'s name');
  await typeName(NAME);
  await press(START);
  t.check(await waitFor('the stored hero in play', STEP, () => screen.play(NAME)), `READ and ${NAME} read the hero back`);

  // --- The stick steps north: the view moves with the hero ---
  await settle();
  const view = async () => (await page.evaluate(() => {
    const c = document.getElementById('screen').getContext('2d');
    return Array.from(c.getImageData(0, 0, 352, 320).data.filter((_, i) => i % 64 == 0)).join(',');
  }));
  const before = await view();
  await push(0, -1);
  t.check(await waitFor('a step', STEP, async () => (await view()) != before), 'the stick pushed up steps: the view moves');

  // --- Unplugged: the picture alone, as without a pad ---
  await page.evaluate(() => { window.standInPad.connected = false; });
  t.check(await waitFor('the panel gone', STEP, async () => (await canvasWidth()) == 640 && (await screen.play(NAME))),
          'the pad unplugged, the panel goes and the picture is alone');
  await photo('pad_unplugged.png');
  // With no pad the page stops asking for one: over the next 30 of the
  // browser's frames it does not poll.
  const polls = await page.evaluate(() => new Promise((done) => {
    const start = window.standInPolls;
    let frames = 0;
    const tick = () => (++frames < 30 ? requestAnimationFrame(tick) : done(window.standInPolls - start));
    requestAnimationFrame(tick);
  }));
  t.check(polls == 0, `with no pad the page polls no more (${polls} polls in 30 frames)`);
  // Plugged in again (the browser says so), the panel is back.
  await page.evaluate(() => {
    window.standInPad.connected = true;
    window.dispatchEvent(new Event('gamepadconnected'));
  });
  t.check(await waitFor('the panel again', STEP, async () => (await canvasWidth()) > 640 && (await panel(1, 9))[0] == 'PAD MOVE'),
          'plugged in again, the panel is back');

  t.noErrors(errors);
});
