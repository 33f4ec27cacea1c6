// Plays the web game by touch, in the game's own 540x960 coordinates mapped through the
// letterbox the page draws the game in.
import assert from 'node:assert/strict';
import os from 'node:os';
import path from 'node:path';

const kGame = {width: 540, height: 960};

/// The CSS pixel on the page where the game's point (x, y) is drawn.
export async function page_point(page, x, y) {
  const r = await page.evaluate(() => {
    const b = window.dressup.canvas.getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height};
  });
  const scale = Math.min(r.width / kGame.width, r.height / kGame.height);
  return {x: r.left + (r.width - kGame.width * scale) / 2 + x * scale,
          y: r.top + (r.height - kGame.height * scale) / 2 + y * scale};
}

/// A finger's tap on the game's point (x, y).
export async function tap(page, x, y) {
  const p = await page_point(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
}

/// The colour [r, g, b] the screen shows at the game's point (x, y).
export async function pixel(page, x, y) {
  const p = await page_point(page, x, y);
  return page.evaluate(([px, py]) => {
    const c = window.dressup.canvas, b = c.getBoundingClientRect();
    const probe = document.createElement('canvas');
    probe.width = probe.height = 1;
    const g = probe.getContext('2d');
    const sx = Math.floor((px - b.left) * c.width / b.width), sy = Math.floor((py - b.top) * c.height / b.height);
    g.drawImage(c, sx, sy, 1, 1, 0, 0, 1, 1);
    return [...g.getImageData(0, 0, 1, 1).data.slice(0, 3)];
  }, [p.x, p.y]);
}

/// Waits for the game's first frame on the canvas; fails on the page's fault message.
export async function started(page, timeout = 20000) {
  await page.waitForFunction(() => window.dressup && (window.dressup.ready || window.dressup.error),
                             null, {timeout});
  assert.equal(await page.evaluate(() => window.dressup.error), null);
}

const kStagePink = [255, 211, 226];

function near(a, b, tolerance = 6) {
  return a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
}

/// From launch to the stage: taps the title's play button until the stage shows in its own
/// colours (the title screen fades it); fails after `timeout` ms.
export async function to_stage(page, timeout = 15000) {
  await started(page);
  const until = Date.now() + timeout;
  let seen;
  while (Date.now() < until) {
    await tap(page, 270, 640);
    await page.waitForTimeout(300);
    seen = await pixel(page, 5, 5);
    if (near(seen, kStagePink)) return;
  }
  assert.fail(`the stage never showed: its corner is ${seen}`);
}

/// Waits for the house interstitial over the stage (it dims the stage) and closes it with its
/// close button; fails if it has not come within `timeout` ms or does not close.
export async function close_interstitial(page, timeout = 10000) {
  const until = Date.now() + timeout;
  while (near(await pixel(page, 5, 5), kStagePink)) {
    if (Date.now() > until) assert.fail('no interstitial came');
    await page.waitForTimeout(200);
  }
  // It may still be fading in, when its close does not answer yet.
  for (let tries = 0; tries < 5; ++tries) {
    await tap(page, 480, 150);
    for (let i = 0; i < 10; ++i) {
      if (near(await pixel(page, 5, 5), kStagePink)) return;
      await page.waitForTimeout(100);
    }
  }
  await page.screenshot({path: path.join(os.tmpdir(), 'interstitial-stuck.png')});
  assert.fail(`the interstitial did not close (the screen: ${path.join(os.tmpdir(), 'interstitial-stuck.png')})`);
}

/// Where the category bar's buttons stand on each of its five pages (four to a page, five on the
/// last), and its forward arrow.
export const kCategoryPages = [1, 2, 3, 4].map(() => [106, 214, 324, 433])
    .concat([[95, 182, 270, 357, 443]]).map((xs) => xs.map((x) => ({x, y: 581})));
export const kCategoryForward = {x: 514, y: 581};

/// The stage's save button.
export const kSaveButton = {x: 499, y: 499};

/// An init script for a page: the test says whether the page is hidden (headless Chromium keeps
/// every page visible), and every volume the page sets on its sound and every sound context it
/// makes are kept (window.__volumes, window.__audio).
export function watch_page_life() {
  let hidden = false;
  Object.defineProperty(Document.prototype, 'hidden', {configurable: true, get: () => hidden});
  Object.defineProperty(Document.prototype, 'visibilityState', {
    configurable: true, get: () => (hidden ? 'hidden' : 'visible')});
  window.__set_hidden = (h) => {
    hidden = h;
    document.dispatchEvent(new Event('visibilitychange'));
  };
  window.__volumes = [];
  const value = Object.getOwnPropertyDescriptor(AudioParam.prototype, 'value');
  Object.defineProperty(AudioParam.prototype, 'value', {
    configurable: true,
    get() { return value.get.call(this); },
    set(v) { window.__volumes.push(v); value.set.call(this, v); },
  });
  window.__audio = [];
  const Context = window.AudioContext;
  window.AudioContext = class extends Context {
    constructor(...args) {
      super(...args);
      window.__audio.push(this);
    }
  };
}
