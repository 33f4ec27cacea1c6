// Where an offline launch's time goes, as figures.mjs ONLY=launch measures it (a script, not a
// test): after a first visit the server is stopped and the browser set offline, then each launch
// is a new page traced through CDP (the page, its workers and the service worker), and printed
// from the navigation's start: the page's requests as the resource timing tells them (when each
// was asked for, when the service worker took it, when its answer began and ended), and the
// tasks of each thread of the game longer than a millisecond, with what ran in them, and whether
// the wasm's compiled code came from Chromium's code cache (a later launch's trace shows it,
// once an earlier page stayed long enough for the cache to be written: --stay, --settle).
// Usage: node bench/web/launch-trace.mjs [build/web] [--runs N] [--keep trace.json]
//          [--settle MS: the first visit's page stays open so long] [--stay MS: each launch's]
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { kDevices } from '../../tests/web/browser.mjs';
import { offline_launches } from './offline.mjs';
import { take_option } from './options.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const runs = Number(take_option(args, '--runs', 3));
const keep = take_option(args, '--keep', null);
// How long the first visit's page stays open after its first frame.
const settle = Number(take_option(args, '--settle', 0));
// How long each launch's page stays open after it is traced, as a player plays on.
const stay = Number(take_option(args, '--stay', 0));
const dir = path.resolve(args[0] || path.join(here, '../../build/web'));

const kCategories = [
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'blink.user_timing',
  'loading',
  'navigation',
  'ServiceWorker',
  'v8',
  'v8.execute',
  'v8.wasm',
  'disabled-by-default-v8.compile',
  'toplevel',
];

async function traced(page, fn) {
  const cdp = page.cdp;
  const events = [];
  cdp.on('Tracing.dataCollected', (e) => events.push(...e.value));
  const complete = new Promise((ok) => cdp.once('Tracing.tracingComplete', ok));
  await cdp.send('Tracing.start', {
    traceConfig: { includedCategories: kCategories, recordMode: 'recordAsMuchAsPossible' },
    transferMode: 'ReportEvents',
  });
  await fn();
  await cdp.send('Tracing.end');
  await complete;
  return events;
}

// What ran inside a task: the names of the events under it that say the most.
function what(task, inside) {
  const names = [];
  for (const e of inside) {
    const d = e.args && e.args.data;
    let n = null;
    if (e.name === 'EvaluateScript' || e.name === 'v8.compile')
      n = 'script ' + ((d && d.url) || '').replace(/^.*\//, '');
    else if (e.name === 'FunctionCall')
      n = 'call ' + ((d && (d.functionName || d.url)) || '').replace(/^.*\//, '');
    else if (e.name === 'ParseHTML') n = 'parse html';
    else if (/^(TimerFire|FireAnimationFrame|EventDispatch|ResourceReceiveResponse)$/.test(e.name))
      n = e.name + (d && d.type ? ' ' + d.type : '');
    else if (/wasm/i.test(e.name)) n = e.name;
    else if (/^(Layout|Paint|UpdateLayoutTree|Commit|Decode Image|RasterTask)$/.test(e.name))
      n = e.name;
    if (n && !names.includes(n)) names.push(n);
    if (names.length >= 4) break;
  }
  return names.join(', ');
}

function report(events, nav_ts, first_frame_ms) {
  const threads = new Map();
  for (const e of events)
    if (e.ph === 'M' && e.name === 'thread_name') threads.set(e.pid + ':' + e.tid, e.args.name);
  // The game's threads: the renderer's main thread, its dedicated workers and the service worker.
  const ours = (key) => /CrRendererMain|DedicatedWorker|ServiceWorker/.test(threads.get(key) || '');
  const by_thread = new Map();
  for (const e of events) {
    const key = e.pid + ':' + e.tid;
    if (!ours(key) || e.ph !== 'X' || e.ts < nav_ts - 5000) continue;
    if (!by_thread.has(key)) by_thread.set(key, []);
    by_thread.get(key).push(e);
  }
  const ms = (ts) => ((ts - nav_ts) / 1000).toFixed(1);
  const lines = [];
  for (const [key, list] of by_thread) {
    list.sort((a, b) => a.ts - b.ts);
    // The outermost tasks: Chromium nests RunTask and ThreadControllerImpl::RunTask.
    const tasks = [];
    for (const e of list.filter((e) => /^(ThreadControllerImpl::)?RunTask$/.test(e.name))) {
      const last = tasks[tasks.length - 1];
      if (last && e.ts < last.ts + (last.dur || 0)) continue;
      tasks.push(e);
    }
    let busy = 0;
    const shown = [];
    for (const t of tasks) {
      const end = t.ts + (t.dur || 0);
      if (t.ts > nav_ts + first_frame_ms * 1000) continue;
      busy += t.dur || 0;
      if ((t.dur || 0) < 1000) continue;
      const inside = list.filter((e) => e !== t && e.ts >= t.ts && e.ts + (e.dur || 0) <= end);
      shown.push(
        `    ${ms(t.ts).padStart(6)} +${((t.dur || 0) / 1000).toFixed(1).padStart(5)}  ${what(t, inside)}`
      );
    }
    if (!shown.length) continue;
    lines.push(
      `  ${threads.get(key)} (${key}): busy ${(busy / 1000).toFixed(1)} ms before the frame`
    );
    lines.push(...shown);
  }
  return lines.join('\n');
}

const all = [];
await offline_launches(
  dir,
  kDevices.phone390,
  runs,
  async (p, open, i) => {
    const events = await traced(p, open);
    all.push(...events);
    const timing = await p.evaluate(() => {
      const n = performance.getEntriesByType('navigation')[0];
      const r = (x) => Math.round(x * 10) / 10;
      return {
        first: window.dressup.firstFrameMs,
        nav: {
          workerStart: r(n.workerStart),
          fetchStart: r(n.fetchStart),
          responseStart: r(n.responseStart),
          responseEnd: r(n.responseEnd),
          domInteractive: r(n.domInteractive),
          domContentLoaded: r(n.domContentLoadedEventEnd),
        },
        resources: performance.getEntriesByType('resource').map((e) => ({
          name: e.name.replace(/^.*\/\/[^/]*\//, ''),
          start: r(e.startTime),
          worker: r(e.workerStart),
          response: r(e.responseStart),
          end: r(e.responseEnd),
        })),
        marks: performance.getEntriesByType('mark').map((m) => [m.name, r(m.startTime)]),
      };
    });
    const nav = events.find(
      (e) =>
        e.name === 'navigationStart' &&
        e.args &&
        e.args.data &&
        e.args.data.isLoadingMainFrame &&
        /^http/.test(e.args.data.documentLoaderURL || '')
    );
    console.log(`launch ${i + 1}: first logo frame at ${timing.first.toFixed(1)} ms`);
    console.log('  navigation:', JSON.stringify(timing.nav));
    for (const r of timing.resources)
      console.log(
        `  ${r.name.padEnd(22)} asked ${String(r.start).padStart(6)}  worker ${String(r.worker).padStart(6)}` +
          `  answer ${String(r.response).padStart(6)} .. ${String(r.end).padStart(6)}`
      );
    for (const [name, at] of timing.marks) console.log(`  mark ${name} ${at}`);
    const cache = events.filter((e) =>
      /^v8\.wasm\.(moduleCache|cachedModule|compiledModule)/.test(e.name)
    );
    console.log(
      '  wasm code cache: ' +
        (cache.map((e) => e.name + ' ' + JSON.stringify(e.args)).join('; ') || 'no event')
    );
    if (nav) console.log(report(events, nav.ts, timing.first));
    else console.log('  (no navigationStart in the trace)');
    await p.waitForTimeout(stay);
  },
  { name: 'launch-trace', settle }
);
if (keep) fs.writeFileSync(keep, JSON.stringify({ traceEvents: all }));
