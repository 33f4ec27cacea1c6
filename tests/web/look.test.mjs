// The same look on the desktop and in the browser: the game states of looks.json drawn by the
// desktop renderer (look_screens) and by the page in headless Chromium, compared tile by tile.
// Edges may be drawn a little differently by the two; a missing layer, a wrong tint, a moved
// part or a blurred raster may not, and the faults the desktop draws on purpose prove that the
// comparison tells each of them.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { kDevices, launch } from './browser.mjs';
import { serve_site, Session } from './game.mjs';
import { decode_png, worst_tile } from './pixels.mjs';

const kTable = JSON.parse(fs.readFileSync(new URL('./looks.json', import.meta.url), 'utf8'));
/// Where look_screens wrote the desktop's screens.
const kDesktop = process.env.DRESSUP_LOOKS_DIR;
// Above the house banner, which the page shows and the desktop renderer's screen does not hold.
const kCompared = [0, 0, 540, 900];
// The worst tile's mean difference the two renderers may show (0..255): 4 to 5 was measured
// in every state, and 34 to 141 for the faults.
const kTolerance = 12;

// A screen is compared once the game has drawn it whole: a screen still for a moment may be the
// last one held while the next one's rasters are made, or one shown from stand-ins.
const kSettled = { sharp: true };

let server, browser, s;
const web = {};

before(async () => {
  assert.ok(
    kDesktop && fs.existsSync(path.join(kDesktop, 'start.png')),
    `DRESSUP_LOOKS_DIR=${kDesktop} holds no screens`
  );
  server = await serve_site();
  browser = await launch();
  s = await Session.open(browser, server, kDevices.desktop, { name: 'looks' });
  await s.to_stage();
});

after(async () => {
  await s?.close();
  await browser?.close();
  await server?.close();
});

const desktop = (name) => decode_png(fs.readFileSync(path.join(kDesktop, `${name}.png`)));

for (const state of kTable.states) {
  test(`${state.name} looks the same`, async () => {
    let img = web.last ?? (await s.still(state.name, 15000, undefined, kSettled));
    for (const steps of state.taps) {
      await s.press(s.at(steps));
      // Some taps change only a small part of the screen (a cuff's colour).
      img = await s.changed(state.name, img, kCompared, 15000, 0.002, kSettled);
    }
    web[state.name] = web.last = img;
    const worst = worst_tile(img, desktop(state.name), kCompared);
    console.log(`${state.name}: worst tile ${worst.mean.toFixed(1)} at (${worst.x}, ${worst.y})`);
    assert.ok(
      worst.mean <= kTolerance,
      `${state.name}: the tile at (${worst.x}, ${worst.y}) differs by ${worst.mean.toFixed(1)}: ${img.file}`
    );
  });
}

test('each fault drawn on purpose is told apart', () => {
  const of = web[kTable.faults.of];
  assert.ok(of, `no screen of ${kTable.faults.of}`);
  for (const fault of Object.keys(kTable.faults).filter((k) => k !== 'of')) {
    const worst = worst_tile(of, desktop(`fault-${fault}`), kCompared);
    console.log(`fault ${fault}: worst tile ${worst.mean.toFixed(1)} at (${worst.x}, ${worst.y})`);
    assert.ok(
      worst.mean > kTolerance,
      `${fault} passes as the same look (worst tile ${worst.mean.toFixed(1)})`
    );
  }
});
