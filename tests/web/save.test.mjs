// Saving a shuffled figure at both zooms, by touch on the phones and on a tablet: the zoomed
// figure's rasters at the device's scale fill most of the painter's cache, and the picture's
// must still come, with the screen drawing again and the page at rest afterwards.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, describe, test } from 'node:test';

import { kDevices, launch } from './browser.mjs';
import { Session, serve_site } from './game.mjs';
import { decode_jpeg } from './pixels.mjs';

const kFigure = [0, 0, 540, 540];
// The page at rest: the game draws nothing and the main thread has next to nothing to do (a
// save that never finished kept it busy all the time it was watched).
const kRestMs = 2000;
const kRestTaskMs = 300;

let server;

before(async () => {
  server = await serve_site();
});

after(async () => {
  await server?.close();
});

for (const device of [kDevices.phone390, kDevices.phone360, kDevices.tablet820]) {
  describe(device.name, () => {
    let browser, s, last;
    before(async () => {
      browser = await launch({ scale: device.scale });
      s = await Session.open(browser, server, device, { name: `${device.name}-save` });
      last = (await s.to_stage()).stage;
    });
    after(async () => {
      await s?.close();
      await browser?.close();
    });

    const shuffle = async (name) => {
      await s.press(
        s.at([
          ['shuffle_btn_mc', 2],
          ['shuffle_btn', 1],
        ])
      );
      last = await s.changed(name, last, kFigure);
    };

    for (const [zoom, button] of [
      [1, null],
      [2, 'half_body_btn'],
    ]) {
      test(`zoom ${zoom}: shuffle, save, and the game plays on`, async () => {
        await shuffle(`zoom${zoom}-shuffle`);
        if (button) {
          await s.press(s.at([[button, 2]]));
          last = await s.changed(`zoom${zoom}`, last, kFigure);
        }
        const download = s.page.waitForEvent('download', { timeout: 20000 });
        await s.press(s.control('save'));
        const file = await download.catch(() => assert.fail(`no picture came at zoom ${zoom}`));
        const picture = decode_jpeg(fs.readFileSync(await file.path()));
        assert.deepEqual([picture.width, picture.height], [540, 540]);

        const rest = await s.busy(kRestMs);
        assert.equal(
          rest.frames,
          0,
          `the game kept drawing after the save (${rest.frames} frames)`
        );
        assert.ok(
          rest.task_ms < kRestTaskMs,
          `the main thread stayed busy after the save: ${rest.task_ms.toFixed(0)} ms of tasks in ${kRestMs} ms`
        );
        // The canvas draws again: another shuffle shows.
        await shuffle(`zoom${zoom}-after-save`);
      });
    }
  });
}
