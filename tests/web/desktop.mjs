// The desktop program (mirkholme-windowed) under Xvfb, in a game folder of
// its own with a data folder and a home of its own (the player's real ones
// are never touched), typed at with xdotool and photographed with
// ImageMagick's import.
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// `saves`: files put into SAVE/ first.
export async function startDesktop(gameDir, saves = []) {
  const work = mkdtempSync(join(tmpdir(), 'mirk_desktop_'));
  cpSync(join(gameDir, 'MEDIA'), join(work, 'MEDIA'), { recursive: true });
  cpSync(join(gameDir, 'mirkholme-windowed'), join(work, 'mirkholme-windowed'));
  const save = join(work, 'data', 'SAVE');
  mkdirSync(save, { recursive: true });
  for (const file of saves) cpSync(file, join(save, file.split('/').pop()));
  const display = ':' + (70 + (process.pid % 20));
  const xvfb = spawn('Xvfb', [display, '-screen', '0', '800x600x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  const env = { ...process.env, DISPLAY: display, SDL_AUDIODRIVER: 'dummy', HOME: work,
                MIRKHOLME_DATA_DIR: join(work, 'data'), XDG_CONFIG_HOME: join(work, 'config') };
  let game = null;
  let window = '';
  const end = Date.now() + 20000;
  while (!window && Date.now() < end) {
    await sleep(200);
    try {
      execFileSync('xdpyinfo', [], { env, stdio: 'ignore' });
    } catch {
      continue;  // the display is not up yet
    }
    if (!game) game = spawn('./mirkholme-windowed', [], { cwd: work, env, stdio: 'ignore' });
    try {
      window = execFileSync('xdotool', ['search', '--onlyvisible', '--name', 'MIRKHOLME 1.07'], { env })
                   .toString().trim().split('\n')[0];
    } catch {}
  }
  const stop = () => {
    if (game) game.kill();
    xvfb.kill();
    rmSync(work, { recursive: true, force: true });
  };
  if (!window) {
    stop();
    throw new Error('no window of the desktop program');
  }
  return {
    pid: game.pid,
    key: (name) => execFileSync('xdotool', ['key', '--window', window, name], { env }),
    shot: () => execFileSync('import', ['-window', window, 'png:-'], { env, maxBuffer: 1 << 26 }),
    stop,
  };
}
