// Frame figures of the web game in the system's headless Chromium (a script, not a test; the aims
// are printed beside them). Each run plays one session per device, as the desktop's BM_Session
// does: the stage, the first press of every category page by page, 20 shuffles, 6 zoom toggles;
// then three shuffles and two zoom toggles checked frame by frame, and 3 s of an unchanged screen.
//   desktop-2x: 540x960 CSS at scale 2 (1080x1920 device pixels), mouse; its shuffle against
//     the desktop build's BM_Session/2 run just before it (aim: within 1.2x);
//   phone: 390x844 CSS at ratio 3, touch, reporting ARM; every press's first new frame (aim 33 ms,
//     16.7 ms wanted), a shuffle's whole new outfit (aim 50 ms), a zoom's sharp figure (aim 100 ms);
//   phone-4x: the same phone with Chromium's CPU slowed four times (as a phone's CPU is slower
//     than this machine's): a shuffle's new outfit (aim 150 ms), a zoom's sharp figure (aim 300 ms).
//     Chromium slows only the page's own thread so: its workers, which paint the rasters, it
//     refuses to slow ("Operation is only supported for pages, not workers"), though their
//     fills come out 2.5 to 6 times slower a pixel with the page slowed (their reading and bitmaps do not);
//   phone-4x-painters: the same, and the painters slowed four times too: each spins after its
//     work (reading lists, painting a raster) for three times what the work took
//     (painter.js's dressupPainterSlowdown), as slower cores would take four times as long.
// A press is timed from its pointerdown (the event's own time stamp) to the end of the first
// frame the game draws after the pointerup's time stamp (the canvas painted; the browser shows it
// at its next vsync; it may be the button's own frame, when both events wait in one task), to the
// frame drawn in or after the release's handling (from the pointerdown and from the pointerup),
// and to the last frame it caused: a shuffle's first frame is the new outfit, a zoom's release's
// frame its figure stretched from the rasters at hand, the sharp figure coming with the last (the
// checks below say which). Frame gaps are the intervals of a requestAnimationFrame loop the script runs from the
// release to the last frame the press caused; long tasks come from a PerformanceObserver.
// Usage: node bench/web/frames.mjs [--runs N] [--only desktop-2x|phone|phone-4x|phone-4x-painters]
//   [--alone] [--loop-at-press] [build/web]
//   --alone paints on the page's own thread, as a browser without canvases in its workers does:
//   on phone-4x, all the painting slowed four times on one core.
//   The frame loop (the frame gaps) starts in a task after each release: a loop running through
//   the press makes Chromium hold the page's tasks, the painters' answers among them, until the
//   frame after it has begun, which a player's page, with no loop of its own, is spared.
//   --loop-at-press starts it before the press instead, as the figures before 1 January 2027 did.
//   (needs build/rel/bench/bench_render for the desktop's figure; without it that is skipped)
//   TRACE=file.json traces one more shuffle a device and prints where the main thread's time
//   went; SHOTS=folder keeps the frames of one shuffle as PNGs.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { kDevices as kTestDevices, launch, open_page } from '../../tests/web/browser.mjs';
import { category_pages, Session } from '../../tests/web/game.mjs';
import { Layout } from '../../tests/web/layout.mjs';
import { serve } from '../../tests/web/server.mjs';
import { take_flag, take_option } from './options.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const args = process.argv.slice(2);
const option = (name, fallback) => take_option(args, name, fallback);
const kRuns = Number(option('--runs', '1'));
const kOnly = option('--only', null);
const kAlone = take_flag(args, '--alone');
const kLoopAtPress = take_flag(args, '--loop-at-press');
const site = path.resolve(args[0] || path.join(root, 'build/web'));
const kDesktopBench = path.join(root, 'build/rel/bench/bench_render');

const kShuffles = 20,
  kZoomToggles = 6,
  kIdleMs = 3000;
// The browser tests' devices: the game's own size on a desktop screen of ratio 2, and their
// 390x844 ARM phone, also with its CPU slowed.
const kDevices = [
  { ...kTestDevices.desktop, name: 'desktop-2x', scale: 2 },
  { ...kTestDevices.phone390, name: 'phone' },
  { ...kTestDevices.phone390, name: 'phone-4x', slowdown: 4 },
  { ...kTestDevices.phone390, name: 'phone-4x-painters', slowdown: 4, painters: 4 },
];

// Installed before the page's scripts: counts the page's requestAnimationFrame calls, stamps each
// frame the game draws (window.dressup.frames going up), keeps long tasks and the spans of the
// rasters' SVG decodes, and lets the script run a frame loop of its own.
function probe() {
  const raf = window.requestAnimationFrame.bind(window);
  const p = (window.__probe = {
    raf,
    asked: 0,
    frames: [],
    signs: [],
    long: [],
    decodes: [],
    paints: [],
    rasters: [],
    ticks: [],
    running: false,
    sign: null,
    down: null,
    up: null,
  });
  window.requestAnimationFrame = (cb) => {
    ++p.asked;
    return raf(cb);
  };
  let hook;
  Object.defineProperty(window, 'dressup', {
    configurable: true,
    get: () => hook,
    set(h) {
      let n = h.frames;
      Object.defineProperty(h, 'frames', {
        get: () => n,
        set(v) {
          n = v;
          p.frames.push(performance.now());
          if (p.sign) p.signs.push(p.sign(h.canvas));
          if (p.shots) p.shots.push(h.canvas.toDataURL());
        },
      });
      hook = h;
    },
  });
  // A small copy of the figure's square, for telling frames apart (only while checking).
  p.signer = (box) => (canvas) => {
    const c = (p.small ??= new OffscreenCanvas(32, 32)).getContext('2d', {
      willReadFrequently: true,
    });
    c.drawImage(canvas, box[0], box[1], box[2], box[3], 0, 0, 32, 32);
    return Array.from(c.getImageData(0, 0, 32, 32).data).join(',');
  };
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) p.long.push([e.startTime, e.duration]);
  }).observe({ type: 'longtask', buffered: true });
  // Each raster's answer from a painter: when it came and how long its painting took there, and
  // its way through the painter: when it was handed on, when the painter had it, began it, had
  // read the drawing, painted its fills and made its bitmap (in the page's clock), and its pixels.
  const Painter = window.Worker;
  let painters = 0;
  const handed = new Map();
  window.Worker = class extends Painter {
    constructor(...a) {
      super(...a);
      const painter = painters++;
      this.addEventListener('message', (e) => {
        const m = e.data;
        if (!m || m.ms === undefined) return;
        const now = performance.now();
        p.paints.push([now, m.ms]);
        const h = handed.get(m.handle);
        if (!h || !m.at || m.at.length !== 5) return;
        handed.delete(m.handle);
        const [got, start, read, filled, made] = m.at.map((t) => t - performance.timeOrigin);
        p.rasters.push({
          painter,
          posted: h.at,
          got,
          start,
          read,
          filled,
          made,
          back: now,
          px: h.px,
        });
      });
    }
    postMessage(m, ...rest) {
      if (m && m.type === 'raster') handed.set(m.handle, { at: performance.now(), px: m.w * m.h });
      return super.postMessage(m, ...rest);
    }
  };
  const decode = HTMLImageElement.prototype.decode;
  HTMLImageElement.prototype.decode = function () {
    const t0 = performance.now();
    return decode.call(this).finally(() => p.decodes.push([t0, performance.now()]));
  };
  window.addEventListener(
    'pointerdown',
    (e) => {
      p.down = e.timeStamp;
    },
    true
  );
  window.addEventListener(
    'pointerup',
    (e) => {
      p.up = e.timeStamp;
      // The frame loop starts in a task after the release's (unless --loop-at-press): an
      // animation frame asked for while an input event is handled makes Chromium hold the page's
      // tasks after it (the painters' answers among them) until that frame has begun, which a
      // player's phone, with no loop running, does not do for a press that draws nothing.
      if (p.loop_wanted) {
        p.loop_wanted = false;
        const c = new MessageChannel();
        c.port1.onmessage = () => p.start();
        c.port2.postMessage(0);
      }
      // The frames drawn so far: the press's own (its button down) may come after the release's
      // time stamp, when both events wait in one task, so the release's frame is told by count.
      p.up_at = p.frames.length;
    },
    true
  );
  // One loop at a time: a loop left from the press before ends at its next frame.
  let loops = 0;
  p.start = () => {
    p.ticks = [];
    p.running = true;
    const mine = ++loops;
    const loop = (t) => {
      if (!p.running || mine !== loops) return;
      p.ticks.push(t);
      raf(loop);
    };
    raf(loop);
  };
}

const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => (xs.length ? sorted(xs)[Math.floor((xs.length - 1) / 2)] : NaN);
const worst = (xs) => (xs.length ? Math.max(...xs) : NaN);
const ms = (v) => (Number.isFinite(v) ? v.toFixed(1) : '-');

// The desktop's headless session at 1080x1920: its shuffle counters, the median of three
// sessions, as one session's median moved by a third between runs of a loaded machine.
function desktop_shuffle() {
  if (!fs.existsSync(kDesktopBench)) return null;
  const out = execFileSync(
    kDesktopBench,
    [
      '--benchmark_filter=BM_Session/2/',
      '--benchmark_format=json',
      '--benchmark_repetitions=3',
      '--benchmark_report_aggregates_only=true',
    ],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }
  );
  // The spread's aggregates of a counter that is the same in every session come out as NaN,
  // which JSON has no word for.
  const b = JSON.parse(out.replace(/\bNaN\b/g, 'null')).benchmarks.find(
    (r) => r.aggregate_name === 'median'
  );
  return { first: b.shuffle_first, median: b.shuffle_med, worst: b.shuffle_worst };
}

// A session of the browser tests' (its taps, pixel probes and way to the stage) with the probe
// above in its page, in a browser of its own at the device's pixel ratio.
class Game {
  static async open(url, device, layout) {
    const g = new Game();
    g.browser = await launch({ scale: device.scale });
    const page = await open_page(g.browser, device);
    g.device = device;
    if (device.slowdown)
      await page.cdp.send('Emulation.setCPUThrottlingRate', { rate: device.slowdown });
    await page.addInitScript(probe);
    if (device.painters)
      await page.addInitScript((n) => {
        window.dressupPainterSlowdown = n;
      }, device.painters);
    // Without handing canvases back from workers the page paints on its own thread.
    if (kAlone)
      await page.addInitScript(() => {
        delete OffscreenCanvas.prototype.transferToImageBitmap;
      });
    await page.goto(url);
    g.session = Session.of(page, layout);
    g.page = page;
    await g.session.started(60000);
    return g;
  }

  // Until no frame has been drawn for quiet_ms.
  async settle(quiet_ms = 700, timeout = 30000) {
    await this.session.wait_for(
      'still screen',
      () =>
        this.page.evaluate((q) => {
          const f = window.__probe.frames;
          return !f.length || performance.now() - f[f.length - 1] > q;
        }, quiet_ms),
      timeout,
      100
    );
  }

  async to_stage() {
    await this.settle(1000, 60000); // the logo has handed over to the title
    // Play brings the house interstitial over the stage at once, so the stage itself never shows
    // between the two.
    const s = this.session;
    const title = String(await s.probe([5, 5]));
    await s.wait_for(
      'the title left',
      async () => {
        await s.press(s.control('play'));
        await this.page.waitForTimeout(400);
        return String(await s.probe([5, 5])) !== title;
      },
      30000,
      0
    );
    await s.close_interstitial();
    await this.settle();
  }

  // One press, timed; the frames it caused and the main thread's gaps meanwhile.
  async press(point) {
    await this.page.evaluate((late) => {
      const p = window.__probe;
      p.mark = p.frames.length;
      p.long_mark = p.long.length;
      p.decode_mark = p.decodes.length;
      p.paint_mark = p.paints.length;
      p.raster_mark = p.rasters.length;
      // When the game asked for each raster.
      const pool = window.dressup.painters;
      if (pool && !pool.timed) {
        pool.timed = true;
        p.asks = [];
        const raster = pool.raster.bind(pool);
        pool.raster = (req) => {
          if (req.tries === undefined) p.asks.push(performance.now());
          return raster(req);
        };
      }
      p.ask_mark = p.asks?.length ?? 0;
      p.down = p.up = p.up_at = null;
      if (late) {
        p.ticks = [];
        p.running = false;
        p.loop_wanted = true;
      } else p.start();
    }, !kLoopAtPress);
    await this.page.waitForTimeout(50);
    await this.session.press(point);
    // A zoom's sharp figure may come long after its first frame (700 ms with SVG images): a press ends only
    // after a second without a frame (longer on a slowed CPU, where the figure comes later).
    const slow = this.device.slowdown ?? 1;
    await this.session.wait_for(
      'frame after the press',
      () =>
        this.page.evaluate((quiet) => {
          const p = window.__probe,
            f = p.frames.slice(p.mark);
          return (
            p.up_at !== null &&
            p.frames.length > p.up_at &&
            performance.now() - f[f.length - 1] > quiet
          );
        }, 1000 * slow),
      20000 * slow,
      50
    );
    return this.page.evaluate(() => {
      const p = window.__probe;
      p.running = false;
      const frames = p.frames.slice(p.mark).filter((t) => t > p.down);
      const first = frames.find((t) => t > p.up);
      const released = p.frames[p.up_at];
      const last = frames[frames.length - 1];
      // The loop's intervals from the press to the vsync after the last frame drawn.
      const ticks = p.ticks.filter((t) => t >= p.down - 17 && t <= last + 17);
      const gaps = ticks.slice(1).map((t, i) => t - ticks[i]);
      const long = p.long.slice(p.long_mark).filter(([s, d]) => s + d >= p.down && s <= last);
      const decodes = p.decodes.slice(p.decode_mark).filter(([s]) => s >= p.down && s <= last);
      const paints = p.paints.slice(p.paint_mark).filter(([t]) => t >= p.down && t <= last);
      return {
        latency: first - p.down,
        // The release's own frame (a zoom's figure), from the pointerdown and from the release.
        released: released - p.down,
        from_up: released - p.up,
        // Which frame since the press's mark is the release's (a zoom acts on the release; the
        // button's own frame may come before it).
        up_index: p.up_at - p.mark,
        settled: last - p.down,
        frames: frames.length,
        gaps,
        long: long.map(([, d]) => d),
        decodes: decodes.length,
        decode_span: decodes.length
          ? Math.max(...decodes.map((d) => d[1])) - Math.min(...decodes.map((d) => d[0]))
          : 0,
        decode_worst: decodes.length ? Math.max(...decodes.map((d) => d[1] - d[0])) : 0,
        rasters: paints.length,
        painting: paints.reduce((a, [, ms]) => a + ms, 0),
        asked: (p.asks ?? []).slice(p.ask_mark).map((t) => t - p.down),
        // Each raster's way through its painter, from the pointerdown.
        ways: p.rasters
          .slice(p.raster_mark)
          .filter((r) => r.back >= p.down && r.back <= last)
          .map((r) => {
            const o = { painter: r.painter, px: r.px };
            for (const k of ['posted', 'got', 'start', 'read', 'filled', 'made', 'back'])
              o[k] = r[k] - p.down;
            return o;
          }),
      };
    });
  }

  async close() {
    await this.browser.close();
  }
}

async function session(url, device, layout) {
  const g = await Game.open(url, device, layout);
  try {
    await g.to_stage();
    const r = { categories: [], shuffles: [], zooms: [] };
    const pages = category_pages(layout);
    for (const [n, page] of pages.entries()) {
      for (const [k, at] of page.buttons.entries())
        r.categories.push({ name: page.names[k], ...(await g.press(at)) });
      if (n + 1 < pages.length) await g.press(page.forward);
    }
    const shuffle = layout.centre([
      ['shuffle_btn_mc', 2],
      ['shuffle_btn', 1],
    ]);
    for (let i = 0; i < kShuffles; ++i) r.shuffles.push(await g.press(shuffle));
    // With TRACE=file.json one more shuffle, not among the timed ones, is traced, and where its
    // main thread's time went printed.
    if (process.env.TRACE) {
      const trace = `${process.env.TRACE.replace(/\.json$/, '')}-${device.name}.json`;
      await g.browser.startTracing(g.page, {
        path: trace,
        categories: ['devtools.timeline', 'blink', 'v8'],
      });
      r.traced = await g.press(shuffle);
      await g.browser.stopTracing();
      r.trace = main_thread_time(trace);
    }
    const zoom = [layout.centre([['half_body_btn', 2]]), layout.centre([['full_body_btn', 2]])];
    for (let i = 0; i < kZoomToggles; ++i) r.zooms.push(await g.press(zoom[i % 2]));

    // Does the first frame after a press show the figure the screen settles on? Three shuffles
    // and a zoom there and back, with each frame's figure kept small (the copies cost time: these are not among the timed ones).
    const [cw, ch] = await g.page.evaluate(() => [
      window.dressup.canvas.width,
      window.dressup.canvas.height,
    ]);
    const scale = Math.min(cw / layout.width, ch / layout.height);
    const [ox, oy] = [(cw - layout.width * scale) / 2, (ch - layout.height * scale) / 2];
    // The figure, inside the buttons along the stage's edges (the pressed button is drawn too).
    const box = [80 * scale + ox, 60 * scale + oy, 380 * scale, 480 * scale];
    await g.page.evaluate((b) => {
      window.__probe.sign = window.__probe.signer(b);
    }, box);
    r.checked = [];
    // With SHOTS=folder the frames of the first checked shuffle are kept there as PNGs.
    if (process.env.SHOTS)
      await g.page.evaluate(() => {
        window.__probe.shots = [];
      });
    const checks = [
      ['shuffle', shuffle],
      ['shuffle', shuffle],
      ['shuffle', shuffle],
      ['zoom', zoom[0]],
      ['zoom', zoom[1]],
    ];
    for (const [i, [what, at]] of checks.entries()) {
      const before = await g.page.evaluate(() => window.__probe.sign(window.dressup.canvas));
      const mark = await g.page.evaluate(() => window.__probe.signs.length);
      const pressed = await g.press(at);
      // From the release's frame: a zoom's button goes down in a frame of its own first.
      const signs = await g.page
        .evaluate((m) => window.__probe.signs.slice(m), mark)
        .then((all) => all.slice(Math.max(0, pressed.up_index)));
      if (process.env.SHOTS && i === 0) {
        const shots = await g.page.evaluate(() => {
          const s = window.__probe.shots;
          window.__probe.shots = null;
          return s;
        });
        fs.mkdirSync(process.env.SHOTS, { recursive: true });
        shots.forEach((d, n) =>
          fs.writeFileSync(
            path.join(process.env.SHOTS, `${device.name}-shuffle-frame${n + 1}.png`),
            Buffer.from(d.split(',')[1], 'base64')
          )
        );
      }
      // A zoom's first frame is stretched, so it is near the figure it settles on, not the same:
      // nearer it by three times than the figure before is.
      const gap = (a, b) => {
        const x = a.split(',').map(Number),
          y = b.split(',').map(Number);
        return Math.sqrt(x.reduce((sum, v, k) => sum + (v - y[k]) ** 2, 0) / x.length) / 255;
      };
      r.checked.push({
        what,
        changed: signs[0] !== before,
        final:
          what === 'zoom'
            ? gap(signs[0], signs.at(-1)) < gap(before, signs.at(-1)) / 3
            : signs[0] === signs.at(-1),
        frames: signs.length,
      });
    }
    await g.page.evaluate(() => {
      window.__probe.sign = null;
    });

    // An unchanged screen: frames drawn and animation frames asked while nothing moves.
    await g.settle(1000);
    const idle0 = await g.page.evaluate(() => [window.dressup.frames, window.__probe.asked]);
    await g.page.waitForTimeout(kIdleMs);
    const idle1 = await g.page.evaluate(() => [window.dressup.frames, window.__probe.asked]);
    r.idle = { frames: idle1[0] - idle0[0], asked: idle1[1] - idle0[1] };
    return r;
  } finally {
    await g.close();
  }
}

// A trace's renderer main thread: the time it was busy (its outermost events) and, inside them, the events
// that took most of it (their own time, without what they called), in ms.
function main_thread_time(file) {
  const json = JSON.parse(fs.readFileSync(file, 'utf8'));
  const events = json.traceEvents ?? json;
  const names = events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  const main = new Set(names.map((e) => `${e.pid}:${e.tid}`));
  const spans = events
    .filter((e) => e.ph === 'X' && main.has(`${e.pid}:${e.tid}`) && e.dur > 0)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const own = new Map();
  const stack = [];
  let busy = 0;
  for (const e of spans) {
    while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= e.ts) stack.pop();
    if (stack.length) own.set(stack.at(-1).name, (own.get(stack.at(-1).name) ?? 0) - e.dur);
    else busy += e.dur;
    own.set(e.name, (own.get(e.name) ?? 0) + e.dur);
    stack.push(e);
  }
  const top = [...own]
    .sort((a, b) => b[1] - a[1])
    .slice(0, 8)
    .map(([n, d]) => `${n} ${(d / 1000).toFixed(1)}`);
  return { busy: busy / 1000, top };
}

// Where a press's rasters (those answered by its last frame) spent their time: the sums over
// them of each step (reading the drawing, painting its fills, which takes in getting the new
// canvas's memory at the first, making the bitmap, the answer's way back to the page, the wait
// in the painter before it began); from the first raster handed on to the last answer (the
// makespan) against the busiest painter's time and all painters' time; the costliest raster;
// and when the game asked for them and the first was handed on, after the pointerdown.
function raster_ways(ways, asked) {
  if (!ways.length) return null;
  const sum = (f) => ways.reduce((a, w) => a + f(w), 0);
  const busy = new Map();
  for (const w of ways) busy.set(w.painter, (busy.get(w.painter) ?? 0) + (w.made - w.start));
  const handed = Math.min(...ways.map((w) => w.posted));
  const largest = ways.reduce((a, b) => (b.made - b.start > a.made - a.start ? b : a));
  return {
    rasters: ways.length,
    asked_first: asked.length ? Math.min(...asked) : NaN,
    asked_last: asked.length ? Math.max(...asked) : NaN,
    mpx: sum((w) => w.px) / 1e6,
    read: sum((w) => w.read - w.start),
    fills: sum((w) => w.filled - w.read),
    bitmap: sum((w) => w.made - w.filled),
    back: sum((w) => w.back - w.made),
    waited: sum((w) => w.start - w.got),
    handed,
    makespan: Math.max(...ways.map((w) => w.back)) - handed,
    busiest: Math.max(...busy.values()),
    all: sum((w) => w.made - w.start),
    largest: largest.made - largest.start,
    largest_mpx: largest.px / 1e6,
  };
}

// What one run measured for one moment (a list of presses).
function moment(presses) {
  const lat = presses.map((p) => p.latency);
  const up = presses.map((p) => p.from_up);
  const released = presses.map((p) => p.released);
  const gaps = presses.flatMap((p) => p.gaps);
  const long = presses.flatMap((p) => p.long);
  const settled = presses.map((p) => p.settled);
  return {
    first: lat[0],
    median: median(lat),
    worst: worst(lat),
    released_median: median(released),
    released_worst: worst(released),
    up_median: median(up),
    up_worst: worst(up),
    settled_median: median(settled),
    settled_worst: worst(settled),
    frames: median(presses.map((p) => p.frames)),
    gap_median: median(gaps),
    gap_worst: worst(gaps),
    long_worst: long.length ? worst(long) : 0,
    long_count: long.length,
    over33: presses.filter((p) => p.latency > 33).length,
    n: presses.length,
    decodes: median(presses.map((p) => p.decodes)),
    decode_span: median(presses.map((p) => p.decode_span)),
    decode_worst: worst(presses.map((p) => p.decode_worst)),
    rasters: median(presses.map((p) => p.rasters)),
    painting: median(presses.map((p) => p.painting)),
    painting_worst: worst(presses.map((p) => p.painting)),
    first_ways: presses.length ? raster_ways(presses[0].ways ?? [], presses[0].asked ?? []) : null,
    ways: (() => {
      const each = presses.map((p) => raster_ways(p.ways ?? [], p.asked ?? [])).filter(Boolean);
      if (!each.length) return null;
      const m = {};
      for (const k of Object.keys(each[0])) m[k] = median(each.map((w) => w[k]));
      return m;
    })(),
  };
}

// aim: of the first new frame; settled_aim: of the last frame the press caused.
function print_moment(title, m, aim, settled_aim) {
  console.log(
    `  ${title} (${m.n} presses): press to new frame first ${ms(m.first)}, median ${ms(m.median)},` +
      ` worst ${ms(m.worst)} ms${aim ? ` (aim ${aim}; ${m.over33} over 33 ms)` : ''}`
  );
  console.log(
    `    the release's frame: from the pointerdown median ${ms(m.released_median)}, worst` +
      ` ${ms(m.released_worst)} ms; from the release median ${ms(m.up_median)}, worst ${ms(m.up_worst)} ms`
  );
  console.log(
    `    to the last frame it caused (${m.frames} frames a press, median): median ${ms(m.settled_median)},` +
      ` worst ${ms(m.settled_worst)} ms${settled_aim ? ` (aim ${settled_aim})` : ''}`
  );
  console.log(
    `    frame gaps median ${ms(m.gap_median)}, worst ${ms(m.gap_worst)} ms; long tasks ${m.long_count},` +
      ` worst ${ms(m.long_worst)} ms; SVG decodes a press: median ${m.decodes}, median span` +
      ` ${ms(m.decode_span)} ms, longest one ${ms(m.decode_worst)} ms`
  );
  console.log(
    `    painters: ${m.rasters} rasters a press (median), their painting in all median` +
      ` ${ms(m.painting)}, worst ${ms(m.painting_worst)} ms`
  );
  const steps = (w) =>
    `${w.rasters} rasters, ${w.mpx.toFixed(2)} Mpx;` +
    ` reading ${ms(w.read)}, fills ${ms(w.fills)}, bitmaps ${ms(w.bitmap)}, answers' way back` +
    ` ${ms(w.back)}, waiting in a painter ${ms(w.waited)}; asked for from ${ms(w.asked_first)}` +
    ` to ${ms(w.asked_last)}, first handed on ${ms(w.handed)} after the pointerdown, makespan ${ms(w.makespan)}, busiest painter ${ms(w.busiest)}, all ${ms(w.all)};` +
    ` largest raster ${ms(w.largest)} (${w.largest_mpx.toFixed(2)} Mpx)`;
  if (m.ways) console.log(`    painters' steps (medians over the presses, ms): ${steps(m.ways)}`);
  // The first press of a kind is often its slowest (a shuffle from the outfit the game starts in).
  if (m.first_ways) console.log(`    the first press's: ${steps(m.first_ways)}`);
}

async function main() {
  const layout = new Layout(site);
  const server = await serve(site);
  const url = server.url;
  const all = {};
  try {
    for (let run = 1; run <= kRuns; ++run) {
      console.log(
        `run ${run} of ${kRuns}, load average ${os
          .loadavg()
          .map((v) => v.toFixed(1))
          .join(' ')}${kAlone ? ', painted on the page itself' : ''}`
      );
      const desktop = kOnly && kOnly !== 'desktop-2x' ? null : desktop_shuffle();
      if (desktop) {
        console.log(
          `  desktop BM_Session/2 (1080x1920) shuffle: first ${ms(desktop.first)}, median` +
            ` ${ms(desktop.median)}, worst ${ms(desktop.worst)} ms`
        );
      }
      for (const device of kDevices) {
        if (kOnly && device.name !== kOnly) continue;
        const r = await session(url, device, layout);
        const m = {
          categories: moment(r.categories),
          shuffles: moment(r.shuffles),
          zooms: moment(r.zooms),
        };
        console.log(
          ` ${device.name} ${device.width}x${device.height} at ${device.scale} (load average` +
            ` ${os.loadavg()[0].toFixed(1)}):`
        );
        if (device.name === 'desktop-2x') {
          print_moment('shuffle', m.shuffles);
          if (desktop) {
            console.log(
              `    against the desktop (aim within 1.2x): first ${(m.shuffles.first / desktop.first).toFixed(2)}x,` +
                ` median ${(m.shuffles.median / desktop.median).toFixed(2)}x,` +
                ` worst ${(m.shuffles.worst / desktop.worst).toFixed(2)}x`
            );
          }
        } else if (device.slowdown) {
          // A shuffle's first frame is its new outfit; a zoom's sharp figure is its last frame.
          const x =
            `CPU ${device.slowdown}x slower` +
            (device.painters
              ? `, painters ${device.painters}x slower`
              : ', painters at full speed');
          print_moment(`shuffle, ${x}`, m.shuffles, '150 ms for the new outfit');
          print_moment(`zoom toggle, ${x}`, m.zooms, null, '300 ms for the sharp figure');
        } else {
          const slow = r.categories.reduce((a, b) => (b.latency > a.latency ? b : a));
          print_moment('category first press', m.categories, '33 ms, 16.7 wanted');
          console.log(`    slowest category ${slow.name} ${ms(slow.latency)} ms`);
          print_moment('shuffle', m.shuffles, '33 ms and 50 ms for the whole new outfit');
          print_moment('zoom toggle', m.zooms, '33 ms', '100 ms for the sharp figure');
        }
        // The toggles alternate, a zoom in first: each way apart, since a zoom out may find its
        // rasters at hand where a zoom in never does.
        const way = (k) => moment(r.zooms.filter((_, i) => i % 2 === k));
        for (const [name, z] of [
          ['in', way(0)],
          ['out', way(1)],
        ])
          console.log(
            `    zoom ${name} (${z.n} presses): the release's frame median ${ms(z.released_median)},` +
              ` worst ${ms(z.released_worst)} ms; the last frame median ${ms(z.settled_median)},` +
              ` worst ${ms(z.settled_worst)} ms`
          );
        if (r.trace) {
          console.log(
            `  a shuffle traced (${ms(r.traced.latency)} ms to its frame): main thread busy ${ms(r.trace.busy)} ms;` +
              ` own time (ms):` +
              ` ${r.trace.top.join(', ')}`
          );
        }
        for (const what of ['shuffle', 'zoom']) {
          const c = r.checked.filter((x) => x.what === what);
          console.log(
            `  checked ${what} presses whose first frame after the release already shows the figure the` +
              ` screen settles on${what === 'zoom' ? ' (stretched: nearer it than to the one before by 3x)' : ''}:` +
              ` ${c.filter((x) => x.changed && x.final).length} of ${c.length}` +
              ` (frames each from the release: ${c.map((x) => x.frames).join(', ')}; first frame changed the figure:` +
              ` ${c.filter((x) => x.changed).length})`
          );
        }
        console.log(
          `  unchanged screen for ${kIdleMs / 1000} s: ${r.idle.frames} frames drawn,` +
            ` ${r.idle.asked} animation frames asked (aim none)`
        );
        (all[device.name] ??= []).push({ desktop, ...m, idle: r.idle });
      }
    }
  } finally {
    await server.close();
  }
  const out = process.env.FRAMES_JSON;
  if (out) fs.writeFileSync(out, JSON.stringify(all, null, 1));
}

await main();
