// The game on two phones, driven by touch alone: 390x844 CSS pixels at ratio 3 and 360x800 at
// ratio 2, both reporting ARM. The canvas holds the device's own pixels, so the game is as sharp
// as the screen; the whole game plays by taps; hidden, shown and back behave as on ARM.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { kPhones, launch } from './browser.mjs';
import { Session, serve_site } from './game.mjs';
import { hard_edges } from './pixels.mjs';
import { kPlays, play_lifecycle } from './plays.mjs';

let server;

before(async () => {
  server = await serve_site();
});

after(async () => {
  await server?.close();
});

for (const device of kPhones) {
  describe(device.name, () => {
    let browser, s;
    const memo = {};
    before(async () => {
      browser = await launch({ scale: device.scale });
      s = await Session.open(browser, server, device);
    });
    after(async () => {
      await s?.close();
      await browser?.close();
    });

    for (const [title, play] of kPlays) test(title, () => play(s, memo));

    test('every press was a touch', async () => {
      const kinds = await s.page.evaluate(() => window.__pointer_types);
      assert.ok(kinds.length >= 20, `only ${kinds.length} presses seen`);
      assert.deepEqual([...new Set(kinds)], ['touch']);
    });

    test("the canvas's pixels are the device's pixels", async () => {
      const c = await s.page.evaluate(() => {
        const canvas = window.dressup.canvas;
        const r = canvas.getBoundingClientRect();
        return {
          width: canvas.width,
          height: canvas.height,
          css: [r.width, r.height],
          ratio: devicePixelRatio,
        };
      });
      assert.equal(c.ratio, device.scale);
      assert.deepEqual(c.css, [device.width, device.height], 'the canvas fills the screen');
      assert.deepEqual(
        [c.width, c.height],
        [device.width * device.scale, device.height * device.scale]
      );
      // The stage shot at the device's pixels has hard edges from one device pixel to the next;
      // drawn at CSS pixels and scaled up by the browser it has none (measured: thousands
      // against none).
      const img = await s.still('sharpness');
      const box = (await s.stage_box()).map((v) => v * device.scale);
      const edges = hard_edges(img.page, box);
      assert.ok(
        edges > 1000,
        `only ${edges} hard edges: the canvas is no sharper than CSS pixels: ${img.file}`
      );
    });

    test('hidden and shown, then back', () => play_lifecycle(browser, server, device, true));
  });
}
