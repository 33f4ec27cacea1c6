// What the page's thread pays for a zoom's stretched frame, the first zoom-in's on the phone
// (390x844 at ratio 3): with the painters' answers held, the screen is drawn anew several times
// in each way, and each drawing timed until its pixels are on the canvas (a read of one pixel
// waits for them). The ways: runs of layers composed at their old scale and stretched once, or
// each layer stretched on its own; the browser's filter at its low or high quality, or none.
// Usage: node bench/web/stretch.mjs [--slowdown 4] [--times 7] [build/web]
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { kDevices, launch } from '../../tests/web/browser.mjs';
import { serve } from '../../tests/web/server.mjs';
import { take_option } from './options.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => take_option(args, name, fallback);
const kSlowdown = Number(option('--slowdown', '1'));
const kTimes = Number(option('--times', '7'));
const site = path.resolve(args[0] || path.join(here, '../../build/web'));
// The tests' session reads where the site is as it loads.
process.env.DRESSUP_WEB_SITE = site;
const { Session } = await import('../../tests/web/game.mjs');

const kWays = [
  ['runs, filter low', { each: false, smoothing: true, quality: 'low' }],
  ['each layer, filter low', { each: true, smoothing: true, quality: 'low' }],
  ['runs, filter high', { each: false, smoothing: true, quality: 'high' }],
  ['each layer, filter high', { each: true, smoothing: true, quality: 'high' }],
  ['runs, no filter', { each: false, smoothing: false, quality: 'low' }],
  ['each layer, no filter', { each: true, smoothing: false, quality: 'low' }],
];

const server = await serve(site);
const browser = await launch({ scale: 3 });
try {
  const s = await Session.open(browser, server, kDevices.phone390, {
    name: 'stretch',
    out: path.join(os.tmpdir(), 'dressup-stretch'),
  });
  await s.to_stage();
  if (kSlowdown !== 1) await s.page.cdp.send('Emulation.setCPUThrottlingRate', { rate: kSlowdown });
  await s.page.evaluate(() => {
    const pool = window.dressup.painters;
    pool.done = () => {}; // the answers never come: the screen stays stretched
  });
  await s.press(s.at([['half_body_btn', 2]]));
  await s.page.waitForTimeout(1000);
  for (const [name, way] of kWays) {
    const times = await s.page.evaluate(
      ([way, n]) => {
        const hook = window.dressup;
        const c = hook.canvas.getContext('2d');
        const out = [];
        for (let k = 0; k < n; ++k) {
          c.imageSmoothingEnabled = way.smoothing;
          c.imageSmoothingQuality = way.quality;
          hook.stretchEach = way.each;
          const t0 = performance.now();
          hook.redraw();
          c.getImageData(0, 0, 1, 1);
          out.push(performance.now() - t0);
          hook.stretchEach = false;
        }
        c.imageSmoothingEnabled = true;
        c.imageSmoothingQuality = 'low';
        return { out, sharp: hook.sharp };
      },
      [way, kTimes]
    );
    const sorted = [...times.out].sort((a, b) => a - b);
    console.log(
      `${name}: median ${sorted[Math.floor((sorted.length - 1) / 2)].toFixed(1)} ms, fastest` +
        ` ${sorted[0].toFixed(1)}, slowest ${sorted.at(-1).toFixed(1)}${times.sharp ? ' (sharp: no stand-ins)' : ''}`
    );
  }
} finally {
  await browser.close();
  await server.close();
}
