// Launches of several web builds from the offline cache, interleaved one by one, so that each
// build meets the same minutes of the machine's load (a script, not a test): the launch figure of
// figures.mjs moves by 15 to 20 ms between runs of one build, more than most changes make. Each
// build is installed on a profile of its own (offline.mjs); each round opens every build once.
// Printed: each build's median to the first logo frame, its launches, and the load meanwhile.
// Usage: node bench/web/launches.mjs BUILD... [--runs N] [--cold: the service worker stopped
//          before each launch, as a phone has it after a while]
import os from 'node:os';
import path from 'node:path';
import { kDevices } from '../../tests/web/browser.mjs';
import { installed_app, median } from './offline.mjs';
import { take_flag, take_option } from './options.mjs';

const args = process.argv.slice(2);
const runs = Number(take_option(args, '--runs', 15));
const cold = take_flag(args, '--cold');
const dirs = args.map((d) => path.resolve(d));
if (!dirs.length) {
  console.error('usage: node bench/web/launches.mjs BUILD... [--runs N] [--cold]');
  process.exit(2);
}

const apps = [];
try {
  for (const dir of dirs)
    apps.push({ dir, times: [], ...(await installed_app(dir, kDevices.phone390, { cold })) });
  const loads = [];
  for (let i = 0; i < runs; ++i) {
    for (const app of apps)
      await app.launch(async (p, open) => {
        await open();
        app.times.push(await p.evaluate(() => window.dressup.firstFrameMs));
      });
    loads.push(os.loadavg()[0]);
  }
  for (const app of apps)
    console.log(
      `${app.dir}: median ${median(app.times).toFixed(1)} ms of ${runs}${cold ? ', the worker stopped' : ''}` +
        ` (aim 150 ms): ${app.times.map((t) => t.toFixed(0)).join(' ')}`
    );
  console.log(`load ${Math.min(...loads).toFixed(1)} to ${Math.max(...loads).toFixed(1)}`);
} finally {
  for (const app of apps) await app.close();
}
