// The page's sounds, fetched as MP3 a tenth the size of the game's WAVs:
// as the page decodes and cuts them, each is as long as its WAV to the
// sample and as loud within 0.5 dB; the title music still loops with no
// gap and no click (measured across its join as the media test measures
// the WAV); and a sound played while the audio graph rests starts at once.
//
//   node page_sounds.mjs PAGE_DIR GAME_MEDIA_DIR
//
// GAME_MEDIA_DIR: the game's own MEDIA with the WAV sounds (the native
// build's, build-web/host/game/MEDIA).
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { START, STEP, args, pageTest, waitFor } from './page_lib.mjs';

const [pageDir, mediaDir] = args('PAGE_DIR GAME_MEDIA_DIR', { out: null });
const compressed = readFileSync(join(pageDir, 'media.txt'), 'utf8').split('\n')
    .map((line) => line.split(' ')).filter((parts) => parts.length == 5);

await pageTest(pageDir, async (t, url, browser) => {
  const page = await browser.newPage();
  await page.goto(url);
  t.check(await waitFor('the game', START, () => page.evaluate(() => window.mirkholme && window.mirkholme.frames > 0)),
          'the page plays the game');
  t.check(compressed.length == 7, `seven WAV sounds come as MP3 (${compressed.map((c) => c[0]).join(', ')})`);

  for (const [path, file] of compressed) {
    const wav = Array.from(readFileSync(join(mediaDir, path)));
    const r = await page.evaluate(async ([path, wav]) => {
      const decoder = new OfflineAudioContext(1, 1, 22050);
      const original = (await decoder.decodeAudioData(new Uint8Array(wav).buffer)).getChannelData(0);
      const played = window.mirkholme.decodedSound('MEDIA/' + path).getChannelData(0);
      const db = (x, from, to) => {
        let sum = 0;
        for (let i = from; i < to; ++i) sum += x[i] * x[i];
        return 10 * Math.log10(sum / (to - from) + 1e-12);
      };
      // The loudest quarter second, as the media test measures the WAVs.
      const peak = (x) => {
        let best = -120;
        for (let a = 0; a + 5512 <= x.length; a += 2756) best = Math.max(best, db(x, a, a + 5512));
        return best;
      };
      let dot = 0, aa = 0, bb = 0;
      for (let i = 0; i < Math.min(original.length, played.length); ++i) {
        dot += original[i] * played[i];
        aa += original[i] * original[i];
        bb += played[i] * played[i];
      }
      return { length: played.length, wanted: original.length, whole: db(played, 0, played.length) - db(original, 0, original.length),
               peak: peak(played) - peak(original), likeness: dot / Math.sqrt(aa * bb) };
    }, [path, wav]);
    t.check(r.length == r.wanted && Math.abs(r.whole) <= 0.5 && Math.abs(r.peak) <= 0.5 && r.likeness > 0.98,
            `${path} from ${file}: ${r.length} samples (the WAV's ${r.wanted}), level ${r.whole.toFixed(2)} dB, ` +
            `loudest quarter second ${r.peak.toFixed(2)} dB, likeness ${r.likeness.toFixed(4)}`);
  }

  // The music played round: its join neither quieter nor louder than the
  // music about it, and no larger a step than the music's ordinary one.
  const loop = await page.evaluate(() => {
    const x = window.mirkholme.decodedSound('MEDIA/MUSIC/sound.wav').getChannelData(0);
    const n = x.length, second = 22050;
    const at = (i) => x[((i % n) + n) % n];
    const loud = (from, to) => {
      let sum = 0;
      for (let i = from; i < to; ++i) sum += at(i) * at(i);
      return 10 * Math.log10(sum / (to - from) + 1e-12);
    };
    const around = loud(-4 * second, 4 * second);
    const windows = [loud(-second, 0), loud(-second / 2, second / 2), loud(0, second)].map((v) => v - around);
    const steps = [];
    for (let i = -second; i < second; ++i) if (i != 0) steps.push(Math.abs(at(i) - at(i - 1)));
    steps.sort((a, b) => a - b);
    return { windows, step: Math.abs(at(0) - at(-1)), median: steps[steps.length >> 1] };
  });
  t.check(loop.windows.every((d) => Math.abs(d) <= 1.0) && loop.step <= loop.median,
          `the music's join: the seconds before, across and after it ${loop.windows.map((d) => d.toFixed(2)).join(', ')} dB ` +
          `from the music about it; its step ${loop.step.toFixed(5)} against the ordinary ${loop.median.toFixed(5)}`);

  // Resting in silence, and a sound at once when one comes.
  await page.keyboard.press('s');  // the title's music stops; the stat roll is silent
  const rested = await waitFor('the graph to rest', STEP, () => page.evaluate(() => window.mirkholme.audio.state == 'suspended'));
  t.check(rested, 'with nothing playing, the audio graph rests');
  const started = await page.evaluate(async () => {
    const m = window.mirkholme;
    const gong = m.samples.findIndex((s) => !s.loop && s.buffer.length == 66150);
    const from = performance.now();
    const channel = m.play(gong);
    while (m.audioLevel() < 0.01 && performance.now() - from < 2000) await new Promise((r) => setTimeout(r, 2));
    const heardAfter = performance.now() - from;
    m.stop(channel);
    return { gong, heardAfter, state: m.audio.state };
  });
  t.check(started.gong >= 0 && started.heardAfter < 100 && started.state == 'running',
          `a sound played while it rests is heard after ${started.heardAfter.toFixed(1)} ms`);
}, ['--autoplay-policy=no-user-gesture-required']);
