// The game played through once, step by step, on any device: by the mouse or by touch, at any
// size and pixel ratio. Each step starts where the one before left the game; `memo` carries
// what a later step compares with.
//   for (const [title, play] of kPlays) test(title, () => play(session, memo));
import assert from 'node:assert/strict';
import fs from 'node:fs';

import { kBefore, keep, Session } from './game.mjs';
import { crop, decode_jpeg, rmse, stats } from './pixels.mjs';

const kPicture = 'Plumvex_Quorvane.jpg';
const kCampaign = 'utm_source=tovalin_app_game';

const kFigure = [0, 0, 540, 540];
// The top on the figure at zoom 1, and the colour menu's rows.
const kTop = [170, 150, 200, 250];
const kColourRows = [0, 770, 540, 140];

/// The steps of a game, in order: [title, async (session, memo) => ...].
export const kPlays = [
  [
    'logo, title, play, the interstitial and its close',
    async (s, memo) => {
      memo.stage = (await s.to_stage()).stage;
      const title = await s.page.title();
      assert.equal(title, 'Pellandor Tovalin Dress Up Game');
      assert.equal(
        await s.page.evaluate(() => window.dressup.canvas.getAttribute('aria-label')),
        title
      );
    },
  ],
  [
    'a category, an option and a swatch on each colour layer each change what is shown',
    async (s, memo) => {
      await s.press(
        s.at([
          ['icons_menu', 2],
          ['icon_btn_02', 1],
        ])
      );
      const bar = await s.changed('bar-page-2', memo.stage, [0, 540, 540, 80]);
      await s.press(
        s.at([
          ['icons_menu', 2],
          ['tops_bt', 2],
        ])
      );
      const category = await s.changed('tops-category', bar, [0, 624, 540, 150]);
      await s.press(
        s.at([
          ['options_menu', 2],
          ['tops_options', 7],
          ['opt02', 1],
        ])
      );
      const dressed = await s.changed('tops-option', category, kFigure);
      const swatch = (menu, frame, name) =>
        s.at([
          ['all_colors_menu', 2],
          [menu, frame],
          ['color_menu', 1],
          [name, 1],
        ]);
      await s.press(swatch('tops_color01_menu', 8, 'color04'));
      const tint1 = await s.changed_only('tops-colour1-silver', dressed, kTop, kFigure);
      await s.press(
        s.at([
          ['all_colors_menu', 2],
          ['color01_switch_mc', 8],
        ])
      );
      const row2 = await s.changed_only('tops-colour2-row', tint1, kColourRows);
      await s.press(swatch('tops_color02_menu', 9, 'color01'));
      await s.changed_only('tops-colour2-black', row2, kTop, kFigure);
    },
  ],
  [
    'zoom to the half body and back, reset, shuffle',
    async (s, memo) => {
      const before_zoom = await s.still('before-zoom');
      await s.press(s.at([['half_body_btn', 2]]));
      await s.changed('zoom2', before_zoom, kFigure);
      await s.press(s.at([['full_body_btn', 2]]));
      await s.still('zoom1', 10000, (img) => rmse(img, before_zoom, kFigure) < 0.004);

      await s.press(
        s.at([
          ['reset_bt_mc', 2],
          ['reset_btn', 1],
        ])
      );
      const reset = await s.changed('reset', before_zoom, kFigure);
      // Reset takes the top and its tints off: the figure comes nearer the one the game started with.
      assert.ok(
        rmse(reset, memo.stage, kFigure) < rmse(before_zoom, memo.stage, kFigure),
        `reset left the figure further from the start: ${reset.file}`
      );
      await s.press(
        s.at([
          ['shuffle_btn_mc', 2],
          ['shuffle_btn', 1],
        ])
      );
      await s.changed('shuffle', reset, kFigure);
    },
  ],
  [
    'the drawer: the sound toggle, the credits and a link opened in a new window',
    async (s, memo) => {
      const closed = await s.still('drawer-closed');
      await s.press(
        s.at([
          ['options_menu_open', 2],
          ['options_btn', 1],
        ])
      );
      const open = await s.changed('drawer-open', closed, [300, 0, 240, 300]);

      // The tune plays once the player has pressed something; the toggle silences it and brings it back.
      assert.ok(
        (await s.page.evaluate(() => window.__tune_starts)) >= 1,
        'the title tune never started'
      );
      const sound = s.at([
        ['options_menu_open', 2],
        ['mySoundButton', 15],
      ]);
      const volumes = (await s.volumes()).length;
      await s.press(sound);
      const muted = await s.changed('sound-off', open, [330, 80, 200, 60]);
      await s.press(sound);
      await s.changed('sound-on', muted, [330, 80, 200, 60]);
      assert.deepEqual((await s.volumes()).slice(volumes), [0, 1]);

      await s.press(
        s.at([
          ['options_menu_open', 2],
          ['credits_btn', 15],
        ])
      );
      const credits = await s.changed('credits', open, [0, 300, 540, 400]);
      await s.press(
        s.at([
          ['credits_screen', 2],
          ['closecredits_bt', 2],
        ])
      );
      await s.changed('credits-closed', credits, [0, 300, 540, 400]);

      const popup = s.context.waitForEvent('page');
      await s.press(
        s.at([
          ['options_menu_open', 2],
          ['site_btn', 15],
        ])
      );
      const site = await popup;
      await site.waitForLoadState();
      assert.match(site.url(), new RegExp(kCampaign));
      assert.equal(
        await site.evaluate(() => window.opener),
        null,
        'the opened page holds a handle to the game'
      );
      assert.ok(
        s.outside.some((u) => u.includes(kCampaign)),
        s.outside.join('\n')
      );
      await site.close();
      // The game plays on behind it: the drawer closes.
      await s.press(
        s.at([
          ['options_menu_open', 2],
          ['options02_btn', 15],
        ])
      );
      await s.changed('drawer-closed-again', open, [300, 0, 240, 300]);
    },
  ],
  [
    'save: a 540x540 JPEG download whose pixels are the stage on screen',
    async (s, memo) => {
      const screen = await s.still('before-save');
      const download = s.page.waitForEvent('download');
      await s.press(s.control('save'));
      const file = await download;
      assert.equal(file.suggestedFilename(), kPicture);
      const bytes = fs.readFileSync(await file.path());
      assert.deepEqual([...bytes.subarray(0, 3)], [0xff, 0xd8, 0xff], 'not a JPEG');
      const picture = decode_jpeg(bytes);
      assert.deepEqual([picture.width, picture.height], [540, 540]);
      keep(s, 'saved-picture', picture);
      // Away from the buttons along the stage's edges, which stand over the stage but are not in it.
      const d = rmse(picture, crop(screen, [0, 0, 540, 540]), [80, 80, 380, 460]);
      assert.ok(
        d < 0.08,
        `the saved picture differs from the stage on screen (RMSE ${d.toFixed(3)})`
      );
      assert.ok(stats(picture, [80, 80, 380, 460]).colours > 64, 'the picture shows no figure');
    },
  ],
];

/// A game of its own on the device, to the stage; then the page hidden and shown, and back.
/// On ARM the tune falls silent in the background and comes back, and the back key reaches the
/// game first (a history entry of its own), which then ends; elsewhere neither happens.
export async function play_lifecycle(browser, server, device, arm) {
  const g = await Session.open(browser, server, device, { name: `${device.name}-lifecycle` });
  try {
    await g.to_stage();
    const hide = async (h) => {
      const n = (await g.volumes()).length;
      await g.page.evaluate((v) => window.__set_hidden(v), h);
      await g.page.waitForTimeout(300);
      return (await g.volumes()).slice(n);
    };
    // On ARM the tune falls silent in the background and comes back; elsewhere nothing changes.
    assert.deepEqual(await hide(true), arm ? [0] : []);
    assert.deepEqual(await hide(false), arm ? [1] : []);

    const entries = await g.page.evaluate(() => history.length);
    await g.page.goBack();
    await g.wait_for('the page before the game', () => g.page.url() === kBefore, 10000);
    const reached = g.log().includes('log: test: popstate');
    // On ARM the back key reaches the game first (an entry of its own), which then ends.
    assert.equal(reached, arm, `the back key ${reached ? 'reached' : 'did not reach'} the game`);
    assert.ok(entries >= (arm ? 3 : 2), `history of ${entries}`);
  } finally {
    await g.close();
  }
}

/// A game on an ARM device that is the page's first history entry (an installed app, a fresh
/// tab), to the stage; then back. The game ends for good: the page says so and how to play
/// again, and neither presses, nor hiding and showing the page, nor the back key run any of it.
export async function play_first_entry_back(server, device) {
  const g = await Session.open_first_entry(server, device, { name: `${device.name}-first-entry` });
  try {
    await g.to_stage();
    assert.equal(await g.page.evaluate(() => history.length), 2, 'the game has an entry before it');
    const drawer = [['options_menu_open', 2]];
    const presses = [
      g.at([...drawer, ['options_btn', 1]]),
      g.at([...drawer, ['mySoundButton', 15]]),
      g.at([...drawer, ['site_btn', 15]]),
    ];
    await g.page.goBack();
    const ended = g.page.locator('#ended');
    await ended.waitFor({ state: 'visible', timeout: 5000 });
    assert.match(await ended.innerText(), /The game has ended\. To play again, reload this page/);

    const before = await g.page.evaluate(() => [window.dressup.frames, window.__tune_starts]);
    const volumes = (await g.volumes()).length;
    const pages = g.context.pages().length;
    for (const p of presses) await g.press(p);
    for (const hidden of [true, false]) {
      await g.page.evaluate((h) => window.__set_hidden(h), hidden);
      await g.page.waitForTimeout(300);
    }
    await g.page.goBack().catch(() => {});
    await g.page.waitForTimeout(500);
    assert.deepEqual(
      await g.page.evaluate(() => [window.dressup.frames, window.__tune_starts]),
      before,
      'the game drew or played after it ended'
    );
    assert.deepEqual((await g.volumes()).slice(volumes), [], 'the sound changed after the end');
    assert.equal(g.context.pages().length, pages, 'a link opened after the end');
    assert.deepEqual(g.outside, []);
  } finally {
    await g.close();
  }
}
