// Figures of the web game as a phone app, in the system's headless Chromium on a 390x844 phone
// at pixel ratio 3 that reports ARM (a script, not a test; the aims are printed beside them):
//   launch to the first logo frame from the offline cache (aim 150 ms),
//   bytes a first visit downloads, compressed as a web server sends them (aim 6 MB in all,
//   the game's wasm and JS 2 MB of that),
//   the page's memory after visiting every category, and again zoomed in after three shuffles
//   there (aim 150 MB each).
// Usage: node bench/web/figures.mjs [build/web]
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { kDevices, new_page, open_profile } from '../../tests/web/browser.mjs';
import { category_pages, first_visit, Session } from '../../tests/web/game.mjs';
import { Layout } from '../../tests/web/layout.mjs';
import { serve } from '../../tests/web/server.mjs';
import { median, offline_launches } from './offline.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const dir = path.resolve(process.argv[2] || path.join(here, '../../build/web'));
const kLaunches = 7;
const mb = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';
const kPhone = kDevices.phone390;
// The game on a page, its controls where the build's manifest has them.
const game_on = (page) => Session.of(page, new Layout(dir), { name: 'figures' });

// Watches what the memory figure needs: the decoded pictures and the game's wasm memory.
function watch_memory() {
  // Decoded pictures the page holds (rasters, from the page or its painting workers, tinted
  // copies, pictures being made, the screen), for the memory figure: each kept by a weak
  // reference, so what the page let go is not counted.
  const pictures = [];
  window.__picture_bytes = () => {
    let bytes = 0;
    for (const ref of pictures) {
      const p = ref.deref();
      if (p && p.width) bytes += p.width * p.height * 4;
    }
    const screen = document.getElementById('game');
    return bytes + (screen ? screen.width * screen.height * 4 : 0);
  };
  const bitmap = window.createImageBitmap;
  window.createImageBitmap = async (...args) => {
    const b = await bitmap.apply(window, args);
    pictures.push(new WeakRef(b));
    return b;
  };
  const Offscreen = window.OffscreenCanvas;
  if (Offscreen) {
    window.OffscreenCanvas = class extends Offscreen {
      constructor(w, h) {
        super(w, h);
        pictures.push(new WeakRef(this));
      }
    };
  }
  // Rasters painted in workers come to the page as ImageBitmaps in their messages.
  const Painter = window.Worker;
  if (Painter) {
    window.Worker = class extends Painter {
      constructor(...args) {
        super(...args);
        this.addEventListener('message', (e) => {
          const m = e.data;
          for (const v of m && typeof m === 'object' ? Object.values(m) : [m])
            if (v instanceof ImageBitmap) pictures.push(new WeakRef(v));
        });
      }
    };
  }
  // The game's wasm memory, for the memory figure.
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = async (...args) => {
    const result = await instantiate.apply(WebAssembly, args);
    const instance = result.instance || result;
    window.__wasm_memory = Object.values(instance.exports).find(
      (e) => e instanceof WebAssembly.Memory
    );
    return result;
  };
}

// Memory of this profile's page processes (renderers) that no other process shares, in bytes.
function renderer_bytes(profile) {
  const ps = execFileSync('ps', ['-eo', 'pid=,ppid=,args='], { encoding: 'utf8' })
    .trim()
    .split('\n')
    .map((l) => l.trim().match(/^(\d+)\s+(\d+)\s+(.*)$/))
    .filter(Boolean)
    .map(([, pid, ppid, args]) => ({ pid, ppid, args }));
  const browser = ps.find((p) => p.args.includes(profile) && !p.args.includes('--type='));
  const ours = new Set([browser.pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of ps)
      if (!ours.has(p.pid) && ours.has(p.ppid)) {
        ours.add(p.pid);
        grew = true;
      }
  }
  return ps
    .filter((p) => ours.has(p.pid) && p.args.includes('--type=renderer'))
    .map((p) => {
      const rollup = fs.readFileSync(`/proc/${p.pid}/smaps_rollup`, 'utf8');
      const kb = (key) => Number((rollup.match(new RegExp(key + ':\\s+(\\d+)')) || [0, 0])[1]);
      return (kb('Private_Clean') + kb('Private_Dirty')) * 1024;
    });
}

async function first_visit_bytes() {
  const srv = await serve(dir, { compress: true });
  // Until the service worker is active: its precache fetches every file again, under its
  // content's hash.
  const { context, page } = await first_visit(srv.url, kPhone);
  try {
    await game_on(page).started();
    const sum = (rs) => rs.reduce((s, r) => s + r.bytes, 0);
    // The first download of each file the page itself asked for is the game's; the rest is
    // the offline cache's (every file again, the ones only another browser plays included).
    const asked = new Set(
      await page.evaluate(() =>
        [new URL(location.href).pathname].concat(
          performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname)
        )
      )
    );
    const seen = new Set(),
      game = [],
      precache = [];
    for (const r of srv.log) {
      (asked.has(r.path) && !seen.has(r.path) ? game : precache).push(r);
      if (asked.has(r.path)) seen.add(r.path);
    }
    const code = game.filter((r) => /\.(wasm|js)$/.test(r.path) && r.path !== '/sw.js');
    console.log(
      `first visit downloads ${mb(sum(srv.log))} compressed (aim 6 MB): the game ${mb(sum(game))}` +
        ` in ${game.length} requests, the offline cache ${mb(sum(precache))} in ${precache.length}`
    );
    console.log(
      `  the game's wasm and JS ${mb(sum(code))} compressed (aim 2 MB): ` +
        code.map((r) => `${r.path} ${(r.bytes / 1024).toFixed(0)} KiB`).join(', ')
    );
  } finally {
    await context.close();
    await srv.close();
  }
}

async function offline_launch() {
  const times = [];
  await offline_launches(
    dir,
    kPhone,
    kLaunches,
    async (p, open) => {
      await open();
      if (!(await p.evaluate(() => navigator.serviceWorker.controller !== null)))
        throw new Error('not offline');
      times.push(await p.evaluate(() => window.dressup.firstFrameMs));
    },
    { name: 'figures' }
  );
  console.log(
    `launch to the first logo frame from the offline cache: median ${median(times).toFixed(0)} ms` +
      ` of ${kLaunches} (aim 150 ms): ${times.map((t) => t.toFixed(0)).join(', ')}`
  );
}

async function memory_after_every_category() {
  const srv = await serve(dir);
  const context = await open_profile(kPhone);
  try {
    await context.addInitScript(watch_memory);
    const page = await new_page(context);
    const cdp = page.cdp;
    await page.goto(srv.url);
    const g = game_on(page);
    await g.play_until_stage();
    await g.close_interstitial();
    let visited = 0;
    for (const { buttons, forward } of category_pages(g.layout)) {
      for (const button of buttons) {
        await g.press(button);
        await page.waitForTimeout(400);
        ++visited;
      }
      await g.press(forward);
      await page.waitForTimeout(300);
    }
    await page.waitForTimeout(1000);
    await page.screenshot({
      path: path.join(process.env.DRESSUP_SHOTS || '/tmp', 'after-every-category.png'),
    });
    const held = async (when) => {
      await cdp.send('HeapProfiler.collectGarbage');
      const heap = await cdp.send('Runtime.getHeapUsage');
      const pictures = await page.evaluate(() => window.__picture_bytes());
      const wasm = await page.evaluate(() =>
        window.__wasm_memory ? window.__wasm_memory.buffer.byteLength : 0
      );
      console.log(
        `memory ${when}: ${mb(heap.usedSize + wasm + pictures)} (aim 150 MB): JS heap ` +
          `${mb(heap.usedSize)}, wasm memory ${mb(wasm)}, decoded pictures ${mb(pictures)}`
      );
    };
    await held(`after visiting all ${visited} categories`);
    // Zoomed, the cache holds the zoomed figure's large rasters and, past its bound, the figure
    // as it was before the zoom, for the way back.
    await g.press(g.at([['half_body_btn', 2]]));
    await page.waitForTimeout(1500);
    const shuffle = g.at([
      ['shuffle_btn_mc', 2],
      ['shuffle_btn', 1],
    ]);
    for (let k = 0; k < 3; ++k) {
      await g.press(shuffle);
      await page.waitForTimeout(1500);
    }
    await held('zoomed in, after three shuffles there');
    const renderers = renderer_bytes(context.profile);
    console.log(
      `  the game's page process holds ${mb(Math.max(...renderers))} of its own in all (the ` +
        `parsed art and the browser's own besides); other page processes: ` +
        `${
          renderers
            .sort((a, b) => b - a)
            .slice(1)
            .map(mb)
            .join(', ') || 'none'
        }`
    );
  } finally {
    await context.close();
    await srv.close();
  }
}

if (!fs.existsSync(path.join(dir, 'sw.js'))) {
  console.error(`${dir} holds no web build with its service worker: cmake --build --preset web`);
  process.exit(2);
}
if (!process.env.ONLY || process.env.ONLY === 'bytes') await first_visit_bytes();
if (!process.env.ONLY || process.env.ONLY === 'launch') await offline_launch();
if (!process.env.ONLY || process.env.ONLY === 'memory') await memory_after_every_category();
