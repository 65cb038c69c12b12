// The page on a phone, played by taps alone: Chromium with a touch screen
// (390x844, a phone's pixel ratio). A new hero from the title's buttons,
// named on the device's keyboard (text put in as a phone's keyboard puts it,
// a letter taken back with its backspace) while the phone is turned
// sideways and back; "DUNGEON LEVEL 1" and the name read off the canvas; the
// stairway's question answered by a button (up to the inn, back down), a
// spell's level and number as digits, saved with SAVE and YES, and read back
// with READ. The picture fills the width
// upright and the height sideways, the controls outside it; a mouse click
// on them works too; a page without touch shows none of them. A fixed seed
// (?seed=1) takes the same path every time; every wait is for what the
// canvas shows. The screenshots stay in OUT_DIR.
//
//   node page_touch.mjs PAGE_DIR OUT_DIR
import { join } from 'node:path';
import { START, STEP, args, canvasShot, openPage, pageTest, screenOf, waitFor } from './page_lib.mjs';

const [pageDir, outDir] = args('PAGE_DIR OUT_DIR');

const NAME = 'TAPHERO';
const SEED = '1';  // the hero arrives at the stairway up
const UPRIGHT = { width: 390, height: 844 }, SIDEWAYS = { width: 844, height: 390 };
await pageTest(pageDir, async (t, address, browser) => {
  const { context, page, errors } = await openPage(browser, { viewport: UPRIGHT, deviceScaleFactor: 3, hasTouch: true,
                                                                isMobile: true });
  const screen = await screenOf(context, page, address, () => canvasShot(page));
  const photo = (file) => page.screenshot({ path: join(outDir, file) });
  const answers = () => page.$$eval('#answers button', (list) => list.map((b) => b.textContent).join(','));
  const offered = async (list) => (await answers()) == list;
  const tap = (label) => page.tap(`#answers button:text-is("${label}")`);
  const command = (name) => page.tap(`#touch [data-command=${name}]`);
  const box = (selector) => page.locator(selector).boundingBox();
  const nameShown = async (name) =>
    (await screen.text('plain', 0, 0, 24 + name.length)) == `YOUR NAME,  NOBLE SIRE? ${name}`.trim();

  // --- The title, upright: the picture on top, the controls below ---
  await page.goto(`${address}?seed=${SEED}`);
  t.check(await waitFor('the title', START, screen.title), 'the title menu is on the canvas');
  const picture = await box('#screen');
  t.check(picture.x < 1 && picture.y < 1 && picture.width >= 389 && Math.abs(picture.height - picture.width * 3 / 4) < 1,
          `upright, the picture is as wide as the phone, on top (${JSON.stringify(picture)})`);
  const pad = await box('#pad'), actions = await box('#actions');
  t.check(pad.y >= picture.y + picture.height && actions.y >= picture.y + picture.height &&
          pad.y + pad.height <= UPRIGHT.height && actions.y + actions.height <= UPRIGHT.height,
          'the direction pad and the commands are below the picture, on the screen');
  t.check(await waitFor('the title\'s buttons', STEP, () => offered('START,READ,SETTINGS')),
          'the title\'s answers are buttons: START, READ, SETTINGS');
  t.check(await page.isDisabled('#touch [data-command=north]'), 'the commands rest while the title asks');
  await photo('touch_title.png');

  // --- A new hero: START, USE STATS, a name on the device's keyboard ---
  await tap('START');
  t.check(await waitFor('the stats', STEP, async () => (await screen.text('plain', 0, 0, 18)) == '<RET> TO USE STATS'),
          'START rolls the stats');
  await tap('USE STATS');
  t.check(await waitFor('the name prompt', STEP, () => nameShown('')), 'USE STATS asks for the name');
  await page.tap('#name-field');
  await page.keyboard.insertText('tap');
  t.check(await waitFor('TAP', STEP, () => nameShown('TAP')), 'letters put in by the device\'s keyboard are the name\'s');
  await page.setViewportSize(SIDEWAYS);
  const sideways = await waitFor('the sideways layout', STEP, async () => {
    const p = await box('#screen');
    return p && p.height >= 389 && p.y < 1 ? p : null;
  });
  const left = await box('#pad'), right = await box('#actions');
  t.check(sideways && left.x + left.width <= sideways.x && right.x >= sideways.x + sideways.width,
          `sideways, the picture fills the height, the pad at its left and the commands at its right (${JSON.stringify(sideways)})`);
  await page.keyboard.insertText('herx');
  await page.keyboard.press('Backspace');
  await page.keyboard.insertText('o');
  t.check(await waitFor('TAPHERO', STEP, () => nameShown(NAME)) &&
          await page.inputValue('#name-field') == NAME && await page.evaluate(() => document.activeElement.id) == 'name-field',
          'turned sideways, nothing typed is lost; the keyboard\'s backspace takes a letter back');
  await photo('touch_name_sideways.png');
  await page.setViewportSize(UPRIGHT);
  await tap('OK');
  t.check(await waitFor('the play screen', START, () => screen.play(NAME)), `OK: the play screen, DUNGEON LEVEL 1 and ${NAME}`);

  // --- The stairway's question by its buttons: up to the inn, back down ---
  t.check(await waitFor('the stairway\'s buttons', STEP, () => offered('UP,STAY')), 'the stairway\'s answers are buttons: UP, STAY');
  t.check(!await page.isDisabled('#touch [data-command=north]'), 'the commands are there in play');
  await photo('touch_play.png');
  await tap('UP');
  const inn = await waitFor('the inn', STEP, async () => (await offered('TO DUNGEON,SAVE')) &&
                            (await screen.messages()).join(' ').includes('RETURN TO DUNGEON'));
  t.check(inn, 'UP climbs to the inn, and its answers are buttons');
  await photo('touch_inn.png');
  await tap('TO DUNGEON');
  t.check(await waitFor('the dungeon again', STEP, () => screen.play(NAME)), 'TO DUNGEON goes back down');

  // --- A mouse click on the controls: HELP, and CONTINUE ---
  await waitFor('play to settle', STEP, async () => (await answers()) == '' || (await offered('UP,STAY')));
  if (await offered('UP,STAY')) await tap('STAY');
  await waitFor('no question', STEP, async () => (await answers()) == '');
  // CAST: the spell's level and number as digits, and BACK.
  await command('cast');
  const levels = await waitFor('the spell levels', STEP, async () => /^1(,\d)*,BACK$/.test(await answers()) && await answers());
  t.check(levels, `CAST asks the spell's level with a button for each (${levels})`);
  await photo('touch_spell_level.png');
  await tap('1');
  const numbers = await waitFor('the spell numbers', STEP, async () => /^\d(,\d)*,LIST,BACK$/.test(await answers()) && await answers());
  t.check(numbers, `1 asks the spell's number with a button for each (${numbers})`);
  await tap('BACK');
  t.check(await waitFor('the cast given up', STEP, async () => (await answers()) == ''), 'BACK gives the cast up');
  await page.click('#touch [data-command=help]');
  t.check(await waitFor('the help picture', STEP, () => offered('CONTINUE')), 'a mouse click on HELP shows the help picture');
  await page.click('#answers button:text-is("CONTINUE")');
  t.check(await waitFor('the dungeon after help', STEP, async () => (await answers()) == '' && (await screen.play(NAME))),
          'a click on CONTINUE goes back to the dungeon');

  // --- SAVE and YES; READ and the name: the hero back in play ---
  await command('save');
  t.check(await waitFor('ARE YOU SURE?', STEP, async () => (await offered('YES,NO')) &&
                        (await screen.messages()).includes('ARE YOU SURE?')),
          'SAVE asks "ARE YOU SURE?" with YES and NO');
  await tap('YES');
  t.check(await waitFor('the saved line', STEP, async () => (await screen.text('plain', 0, 336, 16)) == `${NAME} SAVED`),
          `YES: "${NAME} SAVED"`);
  t.check(await waitFor('the title after the save', STEP, screen.title), 'the save returns to the title');
  await tap('READ');
  t.check(await waitFor('the old-name prompt', STEP,
                        async () => (await screen.text('plain', 0, 256, 29, 3)) == 'WHAT IS THE CHARACTER S NAME?'),
          'READ asks for the character\'s name');
  await page.tap('#name-field');
  await page.keyboard.insertText(NAME.toLowerCase());
  await tap('OK');
  t.check(await waitFor('the stored hero in play', STEP, () => screen.play(NAME)), `READ and ${NAME} read the hero back`);
  await photo('touch_read_back.png');

  // --- Turned sideways in play: the same screen, the same controls ---
  const before = await screen.messages(), offeredBefore = await answers();
  await page.setViewportSize(SIDEWAYS);
  await waitFor('the sideways picture', STEP, async () => (await box('#screen')).height >= 389);
  t.check((await screen.messages()).join('|') == before.join('|') && await screen.play(NAME) &&
          (await answers()) == offeredBefore,
          `turned sideways in play, the screen and its answers are as they were (${offeredBefore || 'none'})`);
  await photo('touch_play_sideways.png');

  // --- The page's tools, behind a button of their own ---
  await page.tap('#show-tools');
  const tools = await box('#tools');
  t.check(tools && await page.isVisible('#export') && tools.y + tools.height <= SIDEWAYS.height,
          'TOOLS shows the page\'s tools (export, import, recordings)');
  await photo('touch_tools.png');
  await page.tap('#show-tools');
  t.check(await waitFor('the tools hidden', STEP, () => page.isHidden('#tools')), 'TOOLS again hides them');

  // --- No touch: none of it, the page as it always was ---
  const desk = await browser.newContext({ viewport: { width: 640, height: 480 } });
  const deskPage = await desk.newPage();
  await deskPage.goto(`${address}?seed=${SEED}`);
  const deskScreen = await screenOf(desk, deskPage, address);
  t.check(await waitFor('the desktop title', START, deskScreen.title), 'without touch the title is on the canvas');
  const deskPicture = await deskPage.locator('#screen').boundingBox();
  t.check(await deskPage.isHidden('#touch') && await deskPage.isHidden('#answers') &&
          deskPicture.x == 0 && deskPicture.y == 0 && deskPicture.width == 640 && deskPicture.height == 480,
          `without touch no controls and no answers show; the picture whole at 1x (${JSON.stringify(deskPicture)})`);
  await desk.close();

  t.noErrors(errors);
});
