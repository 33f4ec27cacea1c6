// What the browser grants only within the player's activation, by touch and by mouse: a link
// opens and the share sheet is called while the activation holds (a touch gives it only as it
// lifts), a picture made after it has lapsed comes as a download; and a press whose release the
// page never saw does not swallow the next one.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { kDevices, launch } from './browser.mjs';
import { Session, serve_site } from './game.mjs';

// Chromium's activation lapses 5 s after the press that gave it (and every evaluate the test
// runs gives one): a press after this long idle has only what it gives itself.
const kLapse = 5500;

const kDrawer = [['options_menu_open', 2]];
const kControls = {
  open: [...kDrawer, ['options_btn', 1]],
  close: [...kDrawer, ['options02_btn', 15]],
  sound: [...kDrawer, ['mySoundButton', 15]],
  site: [...kDrawer, ['site_btn', 15]],
};

// An init script: every window.open and share with whether the activation held at the call; a
// share sheet that takes the picture; the picture's encode delayed by window.__slow_encode ms.
function watch_activation() {
  window.__opened = [];
  window.__shares = [];
  const open = window.open;
  window.open = function (...args) {
    window.__opened.push({ url: String(args[0]), active: navigator.userActivation.isActive });
    return open.apply(this, args);
  };
  Navigator.prototype.canShare = (data) => !!(data && data.files && data.files.length);
  Navigator.prototype.share = async () => {
    window.__shares.push({ active: navigator.userActivation.isActive });
  };
  window.__slow_encode = 0;
  const encode = OffscreenCanvas.prototype.convertToBlob;
  OffscreenCanvas.prototype.convertToBlob = function (...args) {
    const blob = encode.apply(this, args);
    const ms = window.__slow_encode;
    return ms ? blob.then((b) => new Promise((ok) => setTimeout(() => ok(b), ms))) : blob;
  };
}

// The ways a press can end where the page does not see its release; each is told to the page as
// the browser would tell it (after: the next press is the first the page hears of it).
const kLostReleases = [
  ['the page loses focus', () => window.dispatchEvent(new Event('blur'))],
  [
    'the canvas loses the pointer',
    () =>
      window.dressup.canvas.dispatchEvent(
        new PointerEvent('lostpointercapture', { pointerId: 4242, pointerType: 'touch' })
      ),
  ],
  ['nothing is told', () => {}],
];

let server;

before(async () => {
  server = await serve_site();
});

after(async () => {
  await server?.close();
});

for (const device of [kDevices.phone390, kDevices.desktop]) {
  describe(`${device.name}, by ${device.touch ? 'touch' : 'mouse'}`, () => {
    let browser, s;
    before(async () => {
      browser = await launch({ scale: device.scale });
      s = await Session.open(browser, server, device, {
        name: `${device.name}-activation`,
        init: [watch_activation],
      });
      await s.to_stage();
    });
    after(async () => {
      await s?.close();
      await browser?.close();
    });

    // A press after the activation of whatever came before has lapsed.
    const press_idle = async (point) => {
      const [x, y] = await s.to_screen(point);
      await s.page.waitForTimeout(kLapse);
      if (device.touch) await s.page.touchscreen.tap(x, y);
      else await s.page.mouse.click(x, y);
    };

    test('a link opens while the activation holds', async () => {
      const closed = await s.still('drawer-closed');
      await s.press(s.at(kControls.open));
      await s.changed('drawer-open', closed, [300, 0, 240, 300]);
      const popup = s.context.waitForEvent('page');
      await press_idle(s.at(kControls.site));
      await (await popup).close();
      const opened = await s.page.evaluate(() => window.__opened);
      assert.equal(opened.length, 1, JSON.stringify(opened));
      assert.ok(opened[0].active, `the link opened without the activation: ${opened[0].url}`);
    });

    for (const [how, tell] of kLostReleases)
      test(`a press released elsewhere, ${how}: the next press counts`, async () => {
        await s.page.evaluate((stage) => {
          const r = window.dressup.canvas.getBoundingClientRect();
          window.dressup.canvas.dispatchEvent(
            new PointerEvent('pointerdown', {
              pointerId: 4242,
              pointerType: 'touch',
              isPrimary: true,
              clientX: r.left + r.width * stage,
              clientY: r.top + r.height * stage,
            })
          );
        }, 0.3);
        await s.page.evaluate(tell);
        const volumes = (await s.volumes()).length;
        await s.press(s.at(kControls.sound));
        await s.wait_for('the sound toggled', async () => (await s.volumes()).length > volumes);
      });

    test('the share sheet is called while the activation holds; after it, a download', async () => {
      const open = await s.still('drawer-still-open');
      await s.press(s.at(kControls.close));
      await s.changed('drawer-closed-again', open, [300, 0, 240, 300]);

      await press_idle(s.control('save'));
      await s.wait_for('the share sheet', () => s.page.evaluate(() => window.__shares.length > 0));
      assert.deepEqual(await s.page.evaluate(() => window.__shares), [{ active: true }]);

      await s.page.evaluate((ms) => (window.__slow_encode = ms), kLapse + 1000);
      const download = s.page.waitForEvent('download', { timeout: 30000 });
      await s.press(s.control('save'));
      await download;
      assert.equal(
        await s.page.evaluate(() => window.__shares.length),
        1,
        'the share sheet was called after the activation had lapsed'
      );
    });
  });
}
