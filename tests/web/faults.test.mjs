// The page's files served broken, one at a time: a fault that stops the game names its file in
// the page's one message; a fault the game plays on (the tune) names it on a line that takes no
// press, over a game that plays; and none leaves a promise rejection unhandled.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { kDevices, launch, open_page } from './browser.mjs';
import { kSite, serve_site, two_frames, watch_page } from './game.mjs';

const half = (file) => {
  const bytes = fs.readFileSync(path.join(kSite, file));
  return bytes.subarray(0, bytes.length >> 1);
};

// [file, how, what is served (null: a 404), what the message says, whether the game plays on]
const kFaults = [
  ['manifest.cbor', 'missing', null, /manifest\.cbor.*HTTP 404/, false],
  ['manifest.cbor', 'cut short', half, /manifest\.cbor/, false],
  ['manifest.cbor', 'empty', '', /manifest\.cbor/, false],
  ['dressup.js', 'cut short', half, /dressup\.js.*cut short or empty/, false],
  ['lists/start.dl', 'missing', null, /display lists lists\/start\.dl \(HTTP 404\)/, false],
  ['lists/start.dl', 'not lists', '<svg/>', /lists\/start\.dl: it is not a bundle/, false],
  ['lists/rest.dl', 'missing', null, /display lists lists\/rest\.dl \(HTTP 404\)/, false],
  ['lists/rest.dl', 'cut short', half, /could not read the display lists lists\/rest\.dl/, false],
  ['dressup.js', 'empty', '', /dressup\.js.*cut short or empty/, false],
  ['dressup.wasm', 'missing', null, /dressup\.wasm.*HTTP 404/, false],
  ['dressup.wasm', 'cut short', half, /dressup\.wasm.*cannot run/, false],
  ['sound/title.ogg', 'missing', null, /sound\/title\.ogg.*HTTP 404/, true],
  ['sound/title.ogg', 'broken', 'no tune', /sound\/title\.ogg.*cannot be decoded/, true],
  ['sound/title.ogg', 'cut short', half, /sound\/title\.ogg.*cut short/, true],
];

let server, browser;

before(async () => {
  server = await serve_site();
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

for (const [file, how, served, says, plays_on] of kFaults)
  test(`${file} ${how}: ${plays_on ? 'a notice that takes no press' : 'the message'} names it`, async () => {
    const page = await open_page(browser, kDevices.desktop);
    try {
      await page.addInitScript(watch_page, { downloads_only: true });
      await page.route(
        (url) => url.pathname === `/${file}`,
        (route) =>
          served === null
            ? route.fulfill({ status: 404, body: 'not found' })
            : route.fulfill({
                status: 200,
                body: typeof served === 'function' ? served(file) : served,
              })
      );
      // The page's requests still out: an error from one answered after the fault has shown is
      // the page's as much as one before it.
      let out = 0;
      let quiet = null;
      page.on('request', () => ++out);
      const done = () => {
        if (--out === 0 && quiet) quiet();
      };
      page.on('requestfinished', done);
      page.on('requestfailed', done);
      await page.goto(server.url);
      await page.waitForFunction(
        (wait_notice) => {
          const d = window.dressup;
          return d && (d.error || (wait_notice && d.ready && d.notices?.length > 0));
        },
        plays_on,
        { timeout: 30000 }
      );
      const seen = await page.evaluate(() => {
        const d = window.dressup;
        const line = document.getElementById('notice');
        if (!line) return { error: d.error, notices: d.notices ?? [], line: '', under: null };
        const r = line.getBoundingClientRect();
        const under = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        return { error: d.error, notices: d.notices, line: line.textContent, under: under?.id };
      });
      if (plays_on) {
        assert.equal(seen.error, null, 'the game stopped');
        assert.match(seen.notices.join('\n'), says);
        assert.match(seen.line, says, 'the page shows no notice');
        assert.equal(seen.under, 'game', 'the notice takes the presses there');
      } else {
        assert.match(seen.error ?? '', says);
      }
      // Every error the page raised until its requests are in and two frames have followed has
      // reached the log by then: the browser reports them in order, before the frames' answer.
      if (out > 0) await new Promise((ok) => (quiet = ok));
      await two_frames(page);
      // The browser's own report of a script it could not parse is not the page's.
      const uncaught = page.console_log.filter(
        (l) =>
          l.startsWith('pageerror:') &&
          !(file.endsWith('.js') && /SyntaxError|Unexpected end of input/.test(l))
      );
      assert.deepEqual(uncaught, []);
    } finally {
      await page.context().close();
    }
  });
