// The desktop program (mirkholme-windowed) under an Xvfb of its own (the
// display number its -displayfd chose), in a game folder of its own with a
// data folder and a home of its own (the player's real ones are never
// touched), on the tests' fixed seed, typed at with xdotool and photographed
// with ImageMagick's import.
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function haveSetpriv() {
  try {
    execFileSync('setpriv', ['--help'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}
const tie = haveSetpriv();

// spawn(), but the child is sent SIGTERM when this process ends, however it
// ends (killed too): no server, X server or game of a failed test is left.
export function spawnTied(command, args, options) {
  if (!tie) return spawn(command, args, options);
  return spawn('setpriv', ['--pdeathsig', 'TERM', '--', command, ...args], options);
}

// `saves`: files put into SAVE/ first.
export async function startDesktop(gameDir, saves = []) {
  const work = mkdtempSync(join(tmpdir(), 'mirk_desktop_'));
  cpSync(join(gameDir, 'MEDIA'), join(work, 'MEDIA'), { recursive: true });
  cpSync(join(gameDir, 'mirkholme-windowed'), join(work, 'mirkholme-windowed'));
  const save = join(work, 'data', 'SAVE');
  mkdirSync(save, { recursive: true });
  for (const file of saves) cpSync(file, join(save, file.split('/').pop()));
  // -noreset: a reset when the last client leaves (between two searches of
  // xdotool) would hang up the game as it connects.
  const xvfb = spawnTied('Xvfb', ['-displayfd', '3', '-noreset', '-screen', '0', '800x600x24', '-nolisten', 'tcp'],
                         { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  let number = '';
  xvfb.stdio[3].on('data', (data) => { number += data.toString(); });
  let game = null;
  let window = '';
  let env = null;
  const stop = () => {
    if (game) game.kill();
    xvfb.kill();
    rmSync(work, { recursive: true, force: true });
  };
  // Generous: a busy two-core machine may take long to start either.
  const end = Date.now() + 90000;
  while (!window && Date.now() < end) {
    await sleep(200);
    if (!number.includes('\n')) continue;  // the display is not up yet
    if (!env) {
      env = { ...process.env, DISPLAY: ':' + number.trim(), SDL_AUDIODRIVER: 'dummy', HOME: work,
              MIRKHOLME_DATA_DIR: join(work, 'data'), XDG_CONFIG_HOME: join(work, 'config'),
              MIRKHOLME_SEED: process.env.MIRK_PAGE_SEED || '1' };
    }
    if (!game) game = spawnTied('./mirkholme-windowed', [], { cwd: work, env, stdio: 'ignore' });
    if (game.exitCode !== null || game.signalCode) break;  // it ended: no window will come
    try {
      window = execFileSync('xdotool', ['search', '--onlyvisible', '--name', 'MIRKHOLME 1.07'], { env })
                   .toString().trim().split('\n')[0];
    } catch {}
  }
  if (!window) {
    const ended = game && (game.exitCode !== null || game.signalCode);
    stop();
    throw new Error(ended ? `the desktop program ended (${game.exitCode ?? game.signalCode}) before its window showed`
                          : 'no window of the desktop program in 90 s');
  }
  return {
    pid: game.pid,
    key: (name) => execFileSync('xdotool', ['key', '--window', window, name], { env }),
    shot: () => execFileSync('import', ['-window', window, 'png:-'], { env, maxBuffer: 1 << 26 }),
    stop,
  };
}
