// The web game in headless Chromium, played as a player would: by the mouse or by touch at the
// points the manifest gives, judged by screenshots of the stage.
//   const s = await Session.open(browser, server, kDevices.desktop, out);
//   await s.to_stage();                       // logo, title, play, the interstitial closed
//   await s.press(s.at([['half_body_btn', 2]]));
//   const img = await s.shot('zoom2');        // the stage, 540x960, from the device's pixels
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { open_page } from './browser.mjs';
import { Layout } from './layout.mjs';
import { crop, decode_png, encode_png, near, pixel, rmse, stats } from './pixels.mjs';

/// The folder the web build wrote (index.html, the code, the assets).
export const kSite = process.env.DRESSUP_WEB_SITE;
/// Where screenshots are kept for a person to look at.
export const kOut = process.env.DRESSUP_WEB_OUT ?? path.join(process.cwd(), 'web-shots');

// The house interstitial's close button: its dark face beside the white cross.
export const kAdFace = [0x3a, 0x24, 0x48];
// The house banner along the stage's foot.
export const kBanner = [0x9b, 0x5d, 0xe5];
/// The page a player came from before the game.
export const kBefore = 'http://before.test/';

// What the tests watch in the page, installed before the page's own scripts run:
// - every volume the page sets on its sound (AudioParam values) and every start of the tune;
// - whether the page is hidden, under the test's control: headless Chromium keeps every page
//   visible, so document.hidden and visibilityState answer what the test says and the
//   visibilitychange the browser would send is sent;
// - the history's popstate, written to the console, which survives the page leaving;
// - the kind of every pointer that went down (mouse, touch);
// - no share sheet and no save dialog, so that a saved picture comes as a download, whose
//   bytes the test reads (which of the three ways the page takes is the app test's matter,
//   tests/web/pwa/app.test.mjs).
const kWatch = () => {
  const volume = Object.getOwnPropertyDescriptor(AudioParam.prototype, 'value');
  window.__volumes = [];
  Object.defineProperty(AudioParam.prototype, 'value', {
    configurable: true,
    get() { return volume.get.call(this); },
    set(v) { window.__volumes.push(v); volume.set.call(this, v); },
  });
  const start = AudioBufferSourceNode.prototype.start;
  window.__tune_starts = 0;
  AudioBufferSourceNode.prototype.start = function (...args) {
    ++window.__tune_starts;
    return start.apply(this, args);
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
  // A browser with neither a share sheet nor a save dialog, so the picture leaves as the download
  // these tests read; the app's own tests try the other ways.
  delete window.showSaveFilePicker;
  Object.defineProperty(Navigator.prototype, 'canShare', { configurable: true, value: undefined });
  Object.defineProperty(Navigator.prototype, 'share', { configurable: true, value: undefined });
  window.addEventListener('popstate', () => console.log('test: popstate'));
  window.__pointer_types = [];
  window.addEventListener('pointerdown', (e) => window.__pointer_types.push(e.pointerType), true);
  delete Navigator.prototype.share;
  delete Navigator.prototype.canShare;
  delete window.showSaveFilePicker;
};

export class Session {
  /// A fresh page on the device with the game loaded and its first frame drawn.
  static async open(browser, server, device, { name = device.name, out = kOut } = {}) {
    const s = new Session();
    s.device = device;
    s.server = server;
    s.out = path.join(out, name);
    fs.rmSync(s.out, { recursive: true, force: true });
    fs.mkdirSync(s.out, { recursive: true });
    s.count = 0;
    s.layout = new Layout(kSite);
    s.page = await open_page(browser, device);
    s.context = s.page.context();
    await s.page.addInitScript(kWatch);
    // No page beyond the test's own server is reached: the closed network would refuse it, and the
    // game's links are only to be seen asked for.
    s.outside = [];
    await s.context.route(
      (url) => !url.href.startsWith(server.url),
      (route) => {
        s.outside.push(route.request().url());
        route.fulfill({ status: 200, contentType: 'text/html', body: '<title>outside</title>' });
      },
    );
    // A history entry before the game's, where the back key leaves to.
    await s.page.goto(kBefore);
    s.outside.length = 0;
    await s.page.goto(server.url);
    await s.page.waitForFunction(() => window.dressup?.ready || window.dressup?.error, null, { timeout: 60000 });
    const error = await s.page.evaluate(() => window.dressup.error);
    assert.equal(error, null, `the page shows a fault: ${error}`);
    return s;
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

  /// A press and release at a stage point: a tap on a touch device, else a click.
  async press(point) {
    const [x, y] = await this.to_screen(point);
    if (this.device.touch) await this.page.touchscreen.tap(x, y);
    else await this.page.mouse.click(x, y);
  }

  /// The whole page at the device's pixels, kept as NN-name.png; and the stage from it at
  /// the game's size.
  async shot(name) {
    const bytes = await this.page.screenshot({ scale: 'device' });
    // The shots of one step while it is awaited are kept as one file, the last.
    if (name !== this.last_name) this.count += 1;
    this.last_name = name;
    const file = path.join(this.out, `${String(this.count).padStart(2, '0')}-${name}.png`);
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
    return this.wait_for(`still ${name}`, async () => {
      const next = await this.shot(name);
      const ok = rmse(next, last) < 0.002 && accept(next);
      last = next;
      return ok ? next : null;
    }, timeout_ms, 250);
  }

  /// A still stage whose box differs from the reference's (by an RMSE over `by`).
  async changed(name, reference, box, timeout_ms = 15000, by = 0.02) {
    return this.still(name, timeout_ms, (img) => rmse(img, reference, box) > by);
  }

  /// Like changed, and nothing outside `within` (the box itself unless told) changed with it.
  async changed_only(name, reference, box, within = box, timeout_ms = 15000) {
    const img = await this.changed(name, reference, box, timeout_ms);
    const rest = rmse_outside(img, reference, within);
    assert.ok(rest < 0.01, `${name}: more than ${within} changed (RMSE ${rest.toFixed(4)} outside): ${img.file}`);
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
    const logo = await this.wait_for('logo on screen', async () => {
      const img = await this.shot('logo');
      const s = stats(img);
      return s.sd > 0.02 && s.colours > 8 ? img : null;
    }, 10000, 50);
    const play = this.at([['intro_screen', 2], ['play_btn', 1]]);
    const button = [play[0] - 40, play[1] - 20, 80, 40];
    const title = await this.still('title', 30000, (img) => stats(img, button).sd > 0.02);
    assert.ok(rmse(title, logo) > 0.02, `the logo animation was never seen before the title: ${logo.file}`);

    await this.press(play);
    const close = this.at([['close_btn', 1]], { from: 'house_interstitial' });
    const face = [close[0], close[1] - 16];
    const ad = await this.wait_for('house interstitial', async () => {
      const img = await this.shot('interstitial');
      return near(pixel(img, ...face), kAdFace) ? img : null;
    });
    await this.press(close);
    const stage = await this.still('stage', 15000, (img) => !near(pixel(img, ...face), kAdFace));
    const figure = stats(stage, [0, 0, L.width, L.width]);
    assert.ok(figure.sd > 0.05 && figure.colours > 64,
              `the stage shows no figure (deviation ${figure.sd}, ${figure.colours} colours): ${stage.file}`);
    assert.ok(rmse(stage, title, [play[0] - 60, play[1] - 30, 120, 60]) > 0.02,
              `the title is still shown: ${stage.file}`);
    assert.ok(near(pixel(stage, L.width / 2, L.height - 8), kBanner), `no banner at the foot: ${stage.file}`);
    return { logo, title, ad, stage };
  }

  /// The gains the page set on its sound so far.
  async volumes() {
    return this.page.evaluate(() => window.__volumes.slice());
  }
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
  const file = path.join(session.out, `${String(session.count).padStart(2, '0')}-${name}.png`);
  fs.writeFileSync(file, encode_png(img));
  return file;
}
