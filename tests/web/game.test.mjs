// The whole game in headless Chromium with the mouse, on a desktop-sized page: from the logo to
// the stage, every control group once, the saved picture against the screen, the page hidden
// and shown and the back key on a device that reports ARM and on one that does not, and the
// back key where the game is the page's first entry.
import { after, before, test } from 'node:test';

import { kDevices, launch } from './browser.mjs';
import { Session, serve_site } from './game.mjs';
import { kPlays, play_first_entry_back, play_lifecycle } from './plays.mjs';

let server, browser, s;
const memo = {};

before(async () => {
  server = await serve_site();
  browser = await launch();
  s = await Session.open(browser, server, kDevices.desktop);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

for (const [title, play] of kPlays) test(title, () => play(s, memo));

for (const [device, arm] of [
  [kDevices.desktop_arm, true],
  [kDevices.desktop, false],
])
  test(`hidden and shown, then back, on ${arm ? 'an ARM' : 'a non-ARM'} device`, () =>
    play_lifecycle(browser, server, device, arm));

test("back on an ARM device where the game is the page's first entry ends it for good", () =>
  play_first_entry_back(server, kDevices.desktop_arm));
