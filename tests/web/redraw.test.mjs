// The screen drawn again only where a frame changed, on the 390x844 phone at ratio 3 by touch: at
// each of the game's moments below the canvas holds, pixel for pixel, what drawing the same
// frame whole puts there, and a small step draws only a small part of the screen again.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { kDevices, launch } from './browser.mjs';
import { kAdFace, Session, serve_site } from './game.mjs';
import { near, pixel, stats } from './pixels.mjs';

const kDevice = kDevices.phone390;

// Each moment: what brings it (from where the one before left the game) and the most of the
// screen one of its frames may draw again (null: no bound, it changes most of the screen).
const colours = (menu, frame, name) => [
  ['all_colors_menu', 2],
  [menu, frame],
  ['color_menu', 1],
  [name, 1],
];
const kShuffle = [
  ['shuffle_btn_mc', 2],
  ['shuffle_btn', 1],
];
const kDrawer = [['options_menu_open', 2]];
const kMoments = [
  [
    'a page of the category bar',
    (s) =>
      tap(s, [
        ['icons_menu', 2],
        ['icon_btn_02', 1],
      ]),
    0.35,
  ],
  [
    'a category',
    (s) =>
      tap(s, [
        ['icons_menu', 2],
        ['tops_bt', 2],
      ]),
    0.15,
  ],
  [
    'a style',
    (s) =>
      tap(s, [
        ['options_menu', 2],
        ['tops_options', 7],
        ['opt02', 1],
      ]),
    0.15,
  ],
  ['a swatch', (s) => tap(s, colours('tops_color01_menu', 8, 'color04')), 0.1],
  ['a shuffle', (s) => tap(s, kShuffle), null],
  ['a held button', (s) => hold(s, [...kDrawer, ['options_btn', 1]]), 0.05],
  ['the drawer opening as it lifts', (s) => lift(s), 0.3],
  ['the drawer closing', (s) => tap(s, [...kDrawer, ['options02_btn', 15]]), 0.3],
  ['a zoom, sharpened as its rasters come', (s) => tap(s, [['half_body_btn', 2]]), null],
  ['the zoom back', (s) => tap(s, [['full_body_btn', 2]]), null],
];

// A tap at a control (steps as Layout.centre takes them).
async function tap(s, steps) {
  await s.press(s.at(steps));
}

// A finger down on a control, kept there until lift().
async function hold(s, steps) {
  const [x, y] = await s.to_screen(s.at(steps));
  s.held = [{ x, y }];
  await s.page.cdp.send('Input.dispatchTouchEvent', {
    type: 'touchStart',
    touchPoints: s.held,
  });
}

async function lift(s) {
  await s.page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Starts counting what the frames draw again.
async function count(s) {
  await s.page.evaluate(() => {
    window.dressup.drawnMost = 0;
    window.dressup.framesAt = window.dressup.frames;
  });
}

// Waits until the game draws no more frames, every drawing from its own raster; then what
// the frames since count() drew again, as parts of the screen.
async function settled(s, what) {
  let last = -1;
  await s.wait_for(
    `${what} settled`,
    async () => {
      const now = await s.page.evaluate(() => {
        const d = window.dressup;
        return d.sharp && !d.error && d.frames > d.framesAt ? d.frames : -1;
      });
      const still = now >= 0 && now === last;
      last = now;
      return still;
    },
    20000,
    400
  );
  return s.page.evaluate(() => {
    const d = window.dressup,
      c = d.canvas;
    return { most: d.drawnMost / (c.width * c.height), frames: d.frames - d.framesAt };
  });
}

// The canvas now against the same frame drawn again whole (once its rasters are at hand): the
// pixels that differ, the box around them and both pictures cut to it as PNG (base64).
async function against_whole(s) {
  await s.page.evaluate(() => {
    const d = window.dressup,
      c = d.canvas;
    d.shownPixels = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    d.framesAt = d.frames;
    d.redraw();
  });
  await settled(s, 'the frame drawn whole');
  return s.page.evaluate(() => {
    const d = window.dressup,
      c = d.canvas,
      shown = d.shownPixels;
    const whole = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let differ = 0,
      x0 = c.width,
      y0 = c.height,
      x1 = -1,
      y1 = -1;
    for (let i = 0; i < shown.length; i += 4) {
      if (shown[i] === whole[i] && shown[i + 1] === whole[i + 1] && shown[i + 2] === whole[i + 2])
        continue;
      ++differ;
      const x = (i / 4) % c.width,
        y = Math.floor(i / 4 / c.width);
      x0 = Math.min(x0, x);
      y0 = Math.min(y0, y);
      x1 = Math.max(x1, x);
      y1 = Math.max(y1, y);
    }
    if (!differ) return { differ, box: null, pngs: [] };
    const png = (pixels) => {
      const cut = document.createElement('canvas');
      cut.width = x1 + 1 - x0;
      cut.height = y1 + 1 - y0;
      cut.getContext('2d').putImageData(new ImageData(pixels, c.width, c.height), -x0, -y0);
      return cut.toDataURL('image/png').split(',')[1];
    };
    return { differ, box: [x0, y0, x1 + 1, y1 + 1], pngs: [png(shown), png(whole)] };
  });
}

// Settles and compares.
async function check(s, what, most = null) {
  const drew = await settled(s, what);
  const got = await against_whole(s);
  const kept = got.pngs.map((b64, i) => {
    const file = path.join(s.folder(), `${what.replace(/\W+/g, '-')}-${['shown', 'whole'][i]}.png`);
    fs.writeFileSync(file, Buffer.from(b64, 'base64'));
    return file;
  });
  console.log(
    `${what}: ${drew.frames} frames, the most one drew ${(100 * drew.most).toFixed(1)} %`
  );
  assert.equal(
    got.differ,
    0,
    `${what}: ${got.differ} pixels differ from the frame drawn whole, within ${got.box}: ${kept}`
  );
  assert.ok(drew.frames > 0, `${what}: no frame was drawn`);
  if (most !== null)
    assert.ok(
      drew.most <= most,
      `${what}: a frame drew ${(100 * drew.most).toFixed(1)} % of the screen again (at most ${100 * most} %)`
    );
  return drew;
}

let server, browser, s;

before(async () => {
  server = await serve_site();
  browser = await launch({ scale: kDevice.scale });
  s = await Session.open(browser, server, kDevice, { name: 'phone390-redraw' });
});

after(async () => {
  await s?.close();
  await browser?.close();
  await server?.close();
});

test('the house interstitial opening over the title and closing', async () => {
  const face = s.control('interstitial_close');
  const on_face = [face[0], face[1] - 16];
  const play = s.control('play');
  await s.still(
    'title',
    30000,
    (img) => stats(img, [play[0] - 40, play[1] - 20, 80, 40]).sd > 0.02
  );
  await count(s);
  await s.press(play);
  await s.wait_for('the interstitial', async () => near(await s.probe(on_face), kAdFace));
  await check(s, 'the interstitial opened');
  await count(s);
  await s.close_interstitial();
  await check(s, 'the interstitial closed');
  assert.ok(!near(pixel(await s.shot('stage'), ...on_face), kAdFace), 'the interstitial stayed');
});

test("each moment's frames are the frames drawn whole, and a small step draws little", async () => {
  for (const [what, step, most] of kMoments) {
    const stretched = await s.page.evaluate(() => window.dressup.stretchedFrames ?? 0);
    await count(s);
    await step(s);
    const drew = await check(s, what, most);
    if (what.startsWith('a zoom'))
      assert.ok(
        (await s.page.evaluate(() => window.dressup.stretchedFrames ?? 0)) > stretched,
        `${what}: no frame was shown from stretched rasters (${drew.frames} frames)`
      );
  }
});

test('a canvas that lost its context is drawn again whole', async () => {
  await s.page.evaluate(() => {
    const d = window.dressup,
      c = d.canvas;
    d.framesAt = d.frames;
    d.drawnMost = 0;
    c.dispatchEvent(new Event('contextlost'));
    // What a lost context leaves: nothing of the last frame.
    c.getContext('2d').clearRect(0, 0, c.width, c.height);
    c.dispatchEvent(new Event('contextrestored'));
  });
  await settled(s, 'the frame after the context came back');
  const got = await s.page.evaluate(() => {
    const d = window.dressup,
      c = d.canvas;
    return { frames: d.frames - d.framesAt, most: d.drawnMost, all: c.width * c.height };
  });
  assert.ok(got.frames >= 1, 'no frame was drawn');
  assert.equal(got.most, got.all, 'not drawn whole');
  assert.equal((await against_whole(s)).differ, 0, 'differs from the frame drawn whole');
});
