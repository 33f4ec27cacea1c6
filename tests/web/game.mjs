// The web game in headless Chromium, played as a player would: by the mouse or by touch at the
// points the manifest gives, judged by screenshots of the stage.
//   const s = await Session.open(browser, server, kDevices.desktop, out);
//   await s.to_stage();                       // logo, title, play, the interstitial closed
//   await s.press(s.at([['half_body_btn', 2]]));
//   const img = await s.shot('zoom2');        // the stage, 540x960, from the device's pixels
// Or on a page of the test's own (an installed app's, one started offline), with the stage told
// by the colour of its corner on the canvas:
//   const s = Session.of(await new_page(context), new Layout(folder));
//   await s.started();
//   await s.play_until_stage();               // play pressed until the stage shows
//   await s.close_interstitial();
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { kDevices, new_page, open_page, open_profile } from './browser.mjs';
import { Layout } from './layout.mjs';
import { crop, decode_png, encode_png, near, pixel, rmse, stats } from './pixels.mjs';
import { serve } from './server.mjs';

/// The folder the web build wrote (index.html, the code, the assets).
export const kSite = process.env.DRESSUP_WEB_SITE;
/// The test's server of the built game; fails plainly where there is no build.
export async function serve_site() {
  assert.ok(
    kSite && fs.existsSync(`${kSite}/index.html`),
    `DRESSUP_WEB_SITE=${kSite} holds no built page`
  );
  return serve(kSite);
}
/// Where screenshots are kept for a person to look at.
export const kOut = process.env.DRESSUP_WEB_OUT ?? path.join(process.cwd(), 'web-shots');

// The house interstitial's close button: its dark face beside the white cross.
export const kAdFace = [0x3a, 0x24, 0x48];
// The house banner along the stage's foot.
export const kBanner = [0x9b, 0x5d, 0xe5];
// The stage's own pink in its top-left corner, which the title and the interstitial dim.
const kStagePink = [255, 211, 226];
const kCorner = [5, 5];
/// The page a player came from before the game.
export const kBefore = 'http://before.test/';

/// The controls the sessions press, as Layout.centre finds them.
export const kControls = {
  play: [
    [
      ['intro_screen', 2],
      ['play_btn', 1],
    ],
  ],
  interstitial_close: [[['close_btn', 1]], { from: 'house_interstitial' }],
  save: [
    [
      ['save_btn_mc', 2],
      ['save_bt', 1],
    ],
  ],
};

/// An init script of what the tests watch in the page, installed before the page's own scripts
/// run:
/// - every volume the page sets on its sound (AudioParam values), every start of the tune and
///   every sound context it makes (window.__volumes, __tune_starts, __audio);
/// - whether the page is hidden, under the test's control: headless Chromium keeps every page
///   visible, so document.hidden and visibilityState answer what window.__set_hidden says and
///   the visibilitychange the browser would send is sent;
/// - the history's popstate, written to the console, which survives the page leaving;
/// - the kind of every pointer that went down (mouse, touch);
/// - with `downloads_only`, no share sheet and no save dialog, so that a saved picture comes as a
///   download, whose bytes the test reads (which of the three ways the page takes is the app
///   test's matter, tests/web/pwa/app.test.mjs).
export function watch_page({ downloads_only = false } = {}) {
  const volume = Object.getOwnPropertyDescriptor(AudioParam.prototype, 'value');
  window.__volumes = [];
  Object.defineProperty(AudioParam.prototype, 'value', {
    configurable: true,
    get() {
      return volume.get.call(this);
    },
    set(v) {
      window.__volumes.push(v);
      volume.set.call(this, v);
    },
  });
  const start = AudioBufferSourceNode.prototype.start;
  window.__tune_starts = 0;
  AudioBufferSourceNode.prototype.start = function (...args) {
    ++window.__tune_starts;
    return start.apply(this, args);
  };
  window.__audio = [];
  const Context = window.AudioContext;
  window.AudioContext = class extends Context {
    constructor(...args) {
      super(...args);
      window.__audio.push(this);
    }
  };
  let hidden = false;
  Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => hidden });
  Object.defineProperty(Document.prototype, 'visibilityState', {
    configurable: true,
    get: () => (hidden ? 'hidden' : 'visible'),
  });
  window.__set_hidden = (h) => {
    hidden = h;
    document.dispatchEvent(new Event('visibilitychange'));
  };
  window.addEventListener('popstate', () => console.log('test: popstate'));
  window.__pointer_types = [];
  window.addEventListener('pointerdown', (e) => window.__pointer_types.push(e.pointerType), true);
  if (downloads_only) {
    delete Navigator.prototype.share;
    delete Navigator.prototype.canShare;
    delete window.showSaveFilePicker;
  }
}

/// The category bar's pages, from the manifest: on each its category buttons from left to right
/// (`buttons` as stage points, `names` their clips' names in the same order) and its forward
/// arrow (the arrow at its right end), as stage points.
export function category_pages(layout) {
  const pages = [];
  for (let frame = 1; frame <= layout.classes.icons_menu.frames; ++frame) {
    const placed = (which) =>
      layout
        .names('icons_menu', frame)
        .filter(which)
        .map((n) => [
          n,
          layout.centre([
            ['icons_menu', 2],
            [n, frame],
          ]),
        ])
        .sort((a, b) => a[1][0] - b[1][0]);
    const buttons = placed((n) => n.endsWith('_bt'));
    pages.push({
      buttons: buttons.map(([, at]) => at),
      names: buttons.map(([n]) => n),
      forward: placed((n) => !n.endsWith('_bt')).at(-1)[1],
    });
  }
  return pages;
}

/// Resolves once two animation frames of the page have followed the call. The game answers an
/// event in its handler or at its next turn, on the next frame, so a check that an event did
/// nothing is made after this, however slow the machine; a fixed wait would pass on one too slow.
export function two_frames(page) {
  return page.evaluate(
    () => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(() => ok())))
  );
}

// What the page says on its console once the game has drawn its first frame or shown a fault.
const kFirstFrameSaid = 'dressup: the first frame is drawn';

/// Opens `url` on the page and resolves once the game has drawn its first frame or shown a
/// fault, with no script of playwright's own run in the page meanwhile: its helpers, parsed in
/// the page when first used (as waitForFunction does), took 15 to 20 ms of the page's thread in
/// the middle of a launch. For timing a launch; check the page with Session.started() after.
export async function open_quietly(page, url, timeout_ms = 20000) {
  let timer;
  const said = new Promise((ok, fail) => {
    timer = setTimeout(() => fail(new Error(`no first frame in ${timeout_ms} ms`)), timeout_ms);
    page.on('console', (m) => m.text() === kFirstFrameSaid && ok());
  });
  await page.addInitScript((word) => {
    const look = () =>
      window.dressup && (window.dressup.ready || window.dressup.error)
        ? console.debug(word)
        : setTimeout(look, 5);
    look();
  }, kFirstFrameSaid);
  try {
    await page.goto(url, { waitUntil: 'commit' });
    await said;
  } finally {
    clearTimeout(timer);
  }
}

/// A phone's first visit to the app at `url`, on a profile of its own (see open_profile), until
/// the app's service worker is active.
export async function first_visit(url, device = kDevices.phone390) {
  const context = await open_profile(device);
  const page = await new_page(context);
  await page.goto(url);
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
  return { context, page };
}

export class Session {
  /// A session on a page of the test's own (from browser.mjs, so that its context knows the
  /// device), with the game's controls where `layout` says. Screenshots go to out/name.
  static of(page, layout, { name = page.context().device.name, out = kOut } = {}) {
    const s = new Session();
    s.page = page;
    s.context = page.context();
    s.device = s.context.device;
    s.layout = layout;
    s.out = path.join(out, name);
    s.count = 0;
    return s;
  }

  /// A fresh page on the device with the game loaded and its first frame drawn; `init` is an
  /// init script [fn, arg] of the test's own, run after watch_page.
  static async open(browser, server, device, { name = device.name, out = kOut, init = null } = {}) {
    const s = Session.of(await open_page(browser, device), new Layout(kSite), { name, out });
    s.server = server;
    await s.page.addInitScript(watch_page, { downloads_only: true });
    if (init) await s.page.addInitScript(...init);
    s.outside = await keep_inside(s.context, server);
    // A history entry before the game's, where the back key leaves to.
    await s.page.goto(kBefore);
    s.outside.length = 0;
    await s.page.goto(server.url);
    s.folder();
    await s.started(60000);
    return s;
  }

  /// Like open, on a page whose first history entry is the game, as in a fresh tab or an
  /// installed app: a new tab of a browser with a profile of its own (see open_profile).
  static async open_first_entry(server, device, { name = device.name, out = kOut } = {}) {
    const context = await open_profile(device);
    await context.addInitScript(watch_page, { downloads_only: true });
    const outside = await keep_inside(context, server);
    const cdp = await context.browser().newBrowserCDPSession();
    const opened = context.waitForEvent('page');
    await cdp.send('Target.createTarget', { url: server.url });
    const page = await opened;
    // The tab started before it could be told the device's identity; a reload keeps its history.
    await context.identify(page);
    await page.reload();
    const s = Session.of(page, new Layout(kSite), { name, out });
    s.server = server;
    s.outside = outside;
    s.folder();
    await s.started(60000);
    return s;
  }

  /// Waits for the game's first frame on the canvas; fails on the page's fault message.
  async started(timeout_ms = 20000) {
    await this.page.waitForFunction(() => window.dressup?.ready || window.dressup?.error, null, {
      timeout: timeout_ms,
    });
    const error = await this.page.evaluate(() => window.dressup.error);
    assert.equal(error, null, `the page shows a fault: ${error}`);
  }

  // The folder of this session's screenshots, emptied at its first.
  folder() {
    if (!this.made) {
      fs.rmSync(this.out, { recursive: true, force: true });
      fs.mkdirSync(this.out, { recursive: true });
      this.made = true;
    }
    return this.out;
  }

  async close() {
    await this.context.close();
  }

  /// The stage's box in CSS pixels: the game letterboxed inside the canvas.
  async stage_box() {
    const r = await this.page.evaluate(() => {
      const b = window.dressup.canvas.getBoundingClientRect();
      return [b.left, b.top, b.width, b.height];
    });
    const scale = Math.min(r[2] / this.layout.width, r[3] / this.layout.height);
    const w = this.layout.width * scale;
    const h = this.layout.height * scale;
    return [r[0] + (r[2] - w) / 2, r[1] + (r[3] - h) / 2, w, h];
  }

  /// The screen point (CSS pixels) of a stage point.
  async to_screen([x, y]) {
    const [bx, by, bw] = await this.stage_box();
    const s = bw / this.layout.width;
    return [bx + x * s, by + y * s];
  }

  /// The stage point of a control (see Layout.centre).
  at(steps, options) {
    return this.layout.centre(steps, options);
  }

  /// The stage point of one of kControls.
  control(name) {
    return this.at(...kControls[name]);
  }

  /// A press and release at a stage point: a tap on a touch device, else a click.
  async press(point) {
    const [x, y] = await this.to_screen(point);
    if (this.device.touch) await this.page.touchscreen.tap(x, y);
    else await this.page.mouse.click(x, y);
  }

  /// The colour [r, g, b] the canvas holds at a stage point: one pixel read back, far cheaper
  /// than a screenshot.
  async probe(point) {
    const [x, y] = await this.to_screen(point);
    return this.page.evaluate(
      ([px, py]) => {
        const c = window.dressup.canvas;
        const b = c.getBoundingClientRect();
        const one = document.createElement('canvas');
        one.width = one.height = 1;
        const g = one.getContext('2d');
        const sx = Math.floor(((px - b.left) * c.width) / b.width);
        const sy = Math.floor(((py - b.top) * c.height) / b.height);
        g.drawImage(c, sx, sy, 1, 1, 0, 0, 1, 1);
        return [...g.getImageData(0, 0, 1, 1).data.slice(0, 3)];
      },
      [x, y]
    );
  }

  // Whether the stage shows undimmed in its own colours.
  async stage_shown() {
    return near(await this.probe(kCorner), kStagePink, 6);
  }

  /// From launch to the stage: presses the title's play button until the stage shows in its
  /// own colours (the title screen fades it); fails after `timeout_ms`.
  async play_until_stage(timeout_ms = 15000) {
    await this.started();
    const play = this.control('play');
    const until = Date.now() + timeout_ms;
    while (Date.now() < until) {
      await this.press(play);
      await this.page.waitForTimeout(300);
      if (await this.stage_shown()) return;
    }
    assert.fail(`the stage never showed: its corner is ${await this.probe(kCorner)}`);
  }

  /// Waits for the house interstitial over the stage (it dims the stage) and closes it with its
  /// close button; fails if it has not come within `timeout_ms` or does not close.
  async close_interstitial(timeout_ms = 10000) {
    const until = Date.now() + timeout_ms;
    while (await this.stage_shown()) {
      if (Date.now() > until) assert.fail('no interstitial came');
      await this.page.waitForTimeout(200);
    }
    // It may still be fading in, when its close does not answer yet.
    const close = this.control('interstitial_close');
    for (let tries = 0; tries < 5; ++tries) {
      await this.press(close);
      for (let i = 0; i < 10; ++i) {
        if (await this.stage_shown()) return;
        await this.page.waitForTimeout(100);
      }
    }
    const file = path.join(this.folder(), 'interstitial-stuck.png');
    await this.page.screenshot({ path: file });
    assert.fail(`the interstitial did not close (the screen: ${file})`);
  }

  /// The whole page at the device's pixels, kept as NN-name.png; and the stage from it at
  /// the game's size.
  async shot(name) {
    const bytes = await this.page.screenshot({ scale: 'device' });
    // The shots of one step while it is awaited are kept as one file, the last.
    if (name !== this.last_name) this.count += 1;
    this.last_name = name;
    const file = path.join(this.folder(), `${String(this.count).padStart(2, '0')}-${name}.png`);
    fs.writeFileSync(file, bytes);
    const page = decode_png(bytes);
    const box = (await this.stage_box()).map((v) => v * this.device.scale);
    const stage = crop(page, box, this.layout.width, this.layout.height);
    stage.file = file;
    stage.page = page;
    return stage;
  }

  /// Polls fn until it returns something truthy; fails naming what was awaited.
  async wait_for(what, fn, timeout_ms = 15000, step_ms = 150) {
    const deadline = Date.now() + timeout_ms;
    for (;;) {
      const got = await fn();
      if (got) return got;
      if (Date.now() > deadline) throw new Error(`no ${what} within ${timeout_ms} ms`);
      await this.page.waitForTimeout(step_ms);
    }
  }

  /// A screenshot of the stage once it has stopped moving (two in a row alike).
  async still(name, timeout_ms = 15000, accept = () => true) {
    let last = await this.shot(name);
    return this.wait_for(
      `still ${name}`,
      async () => {
        const next = await this.shot(name);
        const ok = rmse(next, last) < 0.002 && accept(next);
        last = next;
        return ok ? next : null;
      },
      timeout_ms,
      250
    );
  }

  /// A still stage whose box differs from the reference's (by an RMSE over `by`).
  async changed(name, reference, box, timeout_ms = 15000, by = 0.02) {
    return this.still(name, timeout_ms, (img) => rmse(img, reference, box) > by);
  }

  /// Like changed, and nothing outside `within` (the box itself unless told) changed with it.
  async changed_only(name, reference, box, within = box, timeout_ms = 15000) {
    const img = await this.changed(name, reference, box, timeout_ms);
    const rest = rmse_outside(img, reference, within);
    assert.ok(
      rest < 0.01,
      `${name}: more than ${within} changed (RMSE ${rest.toFixed(4)} outside): ${img.file}`
    );
    return img;
  }

  /// What the page has written to its console so far.
  log() {
    return this.page.console_log;
  }

  /// The game played from its logo to the stage: the logo is seen, then the title with its
  /// play button; play brings the house interstitial, whose close button leads to the stage.
  async to_stage() {
    const L = this.layout;
    const logo = await this.wait_for(
      'logo on screen',
      async () => {
        const img = await this.shot('logo');
        const s = stats(img);
        return s.sd > 0.02 && s.colours > 8 ? img : null;
      },
      10000,
      50
    );
    const play = this.control('play');
    const button = [play[0] - 40, play[1] - 20, 80, 40];
    const title = await this.still('title', 30000, (img) => stats(img, button).sd > 0.02);
    assert.ok(
      rmse(title, logo) > 0.02,
      `the logo animation was never seen before the title: ${logo.file}`
    );

    await this.press(play);
    const close = this.control('interstitial_close');
    const face = [close[0], close[1] - 16];
    const ad = await this.wait_for('house interstitial', async () => {
      const img = await this.shot('interstitial');
      return near(pixel(img, ...face), kAdFace) ? img : null;
    });
    await this.press(close);
    const stage = await this.still('stage', 15000, (img) => !near(pixel(img, ...face), kAdFace));
    const figure = stats(stage, [0, 0, L.width, L.width]);
    assert.ok(
      figure.sd > 0.05 && figure.colours > 64,
      `the stage shows no figure (deviation ${figure.sd}, ${figure.colours} colours): ${stage.file}`
    );
    assert.ok(
      rmse(stage, title, [play[0] - 60, play[1] - 30, 120, 60]) > 0.02,
      `the title is still shown: ${stage.file}`
    );
    assert.ok(
      near(pixel(stage, L.width / 2, L.height - 8), kBanner),
      `no banner at the foot: ${stage.file}`
    );
    return { logo, title, ad, stage };
  }

  /// The main thread's task time (ms) and the frames the game drew while `ms` pass.
  async busy(ms) {
    if (!this.metrics) {
      await this.page.cdp.send('Performance.enable');
      this.metrics = true;
    }
    const sample = async () => {
      const { metrics } = await this.page.cdp.send('Performance.getMetrics');
      const frames = await this.page.evaluate(() => window.dressup.frames);
      return { task_ms: metrics.find((m) => m.name === 'TaskDuration').value * 1000, frames };
    };
    const a = await sample();
    await this.page.waitForTimeout(ms);
    const b = await sample();
    return { task_ms: b.task_ms - a.task_ms, frames: b.frames - a.frames };
  }

  /// The gains the page set on its sound so far.
  async volumes() {
    return this.page.evaluate(() => window.__volumes.slice());
  }
}

// No page beyond the test's own server is reached: the closed network would refuse it, and the
// game's links are only to be seen asked for. Returns the list of those asked for.
async function keep_inside(context, server) {
  const outside = [];
  await context.route(
    (url) => !url.href.startsWith(server.url),
    (route) => {
      outside.push(route.request().url());
      route.fulfill({ status: 200, contentType: 'text/html', body: '<title>outside</title>' });
    }
  );
  return outside;
}

/// The RMSE of two pictures outside a box.
function rmse_outside(a, b, [x, y, w, h]) {
  const all = rmse(a, b) ** 2 * a.width * a.height;
  const inside = rmse(a, b, [x, y, w, h]) ** 2 * w * h;
  return Math.sqrt(Math.max(0, all - inside) / (a.width * a.height - w * h));
}

/// Keeps a picture as a PNG beside the screenshots.
export function keep(session, name, img) {
  session.count += 1;
  const file = path.join(session.folder(), `${String(session.count).padStart(2, '0')}-${name}.png`);
  fs.writeFileSync(file, encode_png(img));
  return file;
}
