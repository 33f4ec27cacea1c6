// The page's painters: a zoom answered at once from the rasters at hand and sharpened as the new
// ones come; painters that fail or are lost replaced without the game waiting for ever; and
// where workers have no canvas, the same painting on the page itself. (Lists that cannot be had:
// faults.test.mjs.)
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { kDevices, launch } from './browser.mjs';
import { category_pages, keep, serve_site, Session } from './game.mjs';
import { decode_png, rmse, worst_tile } from './pixels.mjs';

const kFigure = [0, 0, 540, 540];
// The style panel, above the category bar.
const kPanel = [0, 624, 540, 140];
const kShuffle = [
  ['shuffle_btn_mc', 2],
  ['shuffle_btn', 1],
];

let server, browser, s;
const memo = {};

before(async () => {
  server = await serve_site();
  browser = await launch();
  s = await Session.open(browser, server, kDevices.desktop, { name: 'painter' });
  memo.stage = (await s.to_stage()).stage;
});

after(async () => {
  await s?.close();
  await browser?.close();
  await server?.close();
});

// From now on, a copy of the canvas as each frame is drawn, and whether it was sharp.
function record_frames(page) {
  return page.evaluate(() => {
    const hook = window.dressup;
    let n = hook.frames;
    window.__shown = [];
    Object.defineProperty(hook, 'frames', {
      configurable: true,
      get: () => n,
      set(v) {
        n = v;
        const c = document.createElement('canvas');
        c.width = hook.canvas.width;
        c.height = hook.canvas.height;
        c.getContext('2d').drawImage(hook.canvas, 0, 0);
        window.__shown.push({ sharp: hook.sharp, canvas: c });
      },
    });
  });
}

// The frames recorded, as pictures.
async function recorded(page) {
  const frames = await page.evaluate(() =>
    window.__shown.map((f) => ({ sharp: f.sharp, png: f.canvas.toDataURL() }))
  );
  return frames.map((f) => ({
    sharp: f.sharp,
    ...decode_png(Buffer.from(f.png.split(',')[1], 'base64')),
  }));
}

// Presses at `point` with the painters' answers held until the page has drawn a frame without
// them (failing with `waited` if it draws none): on a fast machine the workers could otherwise
// answer before the release's frame, and a test would see a sharp first frame whether or not the
// page can draw one without them. The frames recorded from the press until a sharp one.
async function without_painters(page, point, waited) {
  await page.evaluate(() => {
    const pool = window.dressup.painters;
    const done = pool.done;
    const held = [];
    pool.done = (...answer) => held.push(answer);
    window.__release_painters = () => {
      pool.done = done;
      for (const answer of held) done(...answer);
    };
  });
  await s.press(point);
  await page
    .waitForFunction(() => window.__shown.some((f) => !f.sharp), null, { timeout: 5000 })
    .catch(() => assert.fail(waited));
  await page.evaluate(() => window.__release_painters());
  await page.waitForFunction(() => window.__shown.slice(1).some((f) => f.sharp), null, {
    timeout: 15000,
  });
  return recorded(page);
}

test('a zoom shows the figure at its new scale at once, stretched from the rasters at hand, then sharp', async () => {
  const before_zoom = await s.still('before-zoom');
  await record_frames(s.page);
  const frames = await without_painters(
    s.page,
    s.at([['half_body_btn', 2]]),
    'the zoomed frame waited for its rasters: no frame came without them'
  );
  // The button goes down (its own frame), and the release's frame is the zoomed figure, only
  // softer: its rasters were not made yet.
  const at = frames.findIndex((f) => rmse(f, before_zoom, kFigure) > 0.05);
  assert.ok(at === 0 || at === 1, `the zoomed figure came ${at} frames after the press`);
  const first = frames[at],
    sharp = frames.find((f) => f.sharp && f !== frames[0]);
  keep(s, 'zoom-first-frame', first);
  keep(s, 'zoom-sharp', sharp);
  assert.equal(
    first.sharp,
    false,
    `the zoomed frame waited for its rasters (frames sharp: ${frames.map((f) => f.sharp)})`
  );
  const moved = rmse(first, before_zoom, kFigure),
    soft = rmse(first, sharp, kFigure);
  assert.ok(moved > 0.05, `the first frame is not zoomed (RMSE ${moved.toFixed(3)} from before)`);
  assert.ok(
    soft < moved / 3,
    `the first frame is not the zoomed figure (RMSE ${soft.toFixed(3)} from the sharp one)`
  );
  const after_zoom = await s.still('zoom2');
  assert.ok(rmse(after_zoom, sharp, kFigure) < 0.01, 'the sharp frame is not the last');
  await s.press(s.at([['full_body_btn', 2]]));
  await s.still('zoom1', 10000, (img) => rmse(img, before_zoom, kFigure) < 0.004);
});

// A press while the screen waits for its rasters (a shuffle's new outfit, still being painted)
// goes straight to what the press makes of it: the frame held back was never seen, and showing
// it first would put the press's own frame off until then.
test('a zoom pressed while a shuffle waits for its rasters shows the zoomed new outfit first', async () => {
  await s.still('before-held-shuffle');
  await record_frames(s.page);
  await hold_painters(s.page);
  await s.press(s.at(kShuffle));
  await s.wait_for('the shuffle painted and held', () =>
    s.page.evaluate(() => window.__idle() && window.__held.length > 0)
  );
  const mark = await s.page.evaluate(() => window.__shown.length);
  await s.press(s.at([['half_body_btn', 2]]));
  await s.wait_for('the zoom painted and held', () => s.page.evaluate(() => window.__idle()));
  await s.page.evaluate(() => window.__unhold());
  const zoomed = await s.still('held-shuffle-zoomed', 15000, () => true, { sharp: true });
  const frames = (await recorded(s.page)).slice(mark);
  assert.ok(frames.length > 0, 'no frame after the zoom');
  keep(s, 'held-shuffle-first-frame', frames[0]);
  const d = rmse(frames[0], zoomed, kFigure);
  assert.ok(
    d < 0.01,
    `the first frame after the zoom is not the zoomed new outfit (RMSE ${d.toFixed(3)})`
  );
  await s.press(s.at([['full_body_btn', 2]]));
  await s.changed('held-shuffle-unzoomed', zoomed, kFigure);
});

// On the phone the zoomed figure's rasters fill most of the cache: the figure as it was before
// the zoom must stay, so that a zoom back is drawn at once, sharp, without a raster painted.
test('on the phone a zoom back shows the figure as it was at once and sharp', async () => {
  const phone = await Session.open(browser, server, kDevices.phone390, {
    name: 'painter-zoom-back',
  });
  try {
    await phone.to_stage();
    // A few outfits first, as a player's, in the cache with the one shown.
    for (let i = 0; i < 3; ++i) {
      const shown = await phone.still(`outfit-${i}`);
      await phone.press(phone.at(kShuffle));
      await phone.changed(`outfit-${i + 1}`, shown, kFigure);
    }
    const full = await phone.still('full-body', 15000, () => true, { sharp: true });
    await phone.press(phone.at([['half_body_btn', 2]]));
    await phone.changed('half-body', full, kFigure);
    await phone.still('half-body-sharp', 15000, () => true, { sharp: true });
    await record_frames(phone.page);
    await hold_painters(phone.page);
    await phone.press(phone.at([['full_body_btn', 2]]));
    await phone.page
      .waitForFunction(() => window.__shown.length > 0, null, { timeout: 5000 })
      .catch(() => assert.fail('the zoom back waited for rasters of the figure shown before'));
    const [first] = await recorded(phone.page);
    keep(phone, 'zoom-back-first-frame', first);
    assert.ok(first.sharp, 'the zoom back was drawn from stand-ins');
    const back = await phone.still('zoomed-back'),
      d = rmse(back, full, kFigure);
    assert.ok(d < 0.004, `the zoom back is not the figure before the zoom (RMSE ${d.toFixed(4)})`);
    assert.equal(
      await phone.page.evaluate(() => window.__held.length),
      0,
      'rasters were painted again'
    );
  } finally {
    await phone.close();
  }
});

// A category's first press, none of its panel's rasters made yet: its swatches (hairs_hl), and
// a panel with a decoration of its own beside them (eyes: its page dots).
for (const which of [1, 2]) {
  test(`a category's first press (button ${which}) shows its panel at once and the rest as it comes, the figure untouched`, async () => {
    const pages = category_pages(s.layout);
    const name = pages[0].names[which];
    const before_press = await s.still(`before-${name}`);
    await record_frames(s.page);
    const frames = await without_painters(
      s.page,
      pages[0].buttons[which],
      `${name}'s frame waited for its panel's rasters: no frame came without them`
    );
    const first = frames.find((f) => !f.sharp),
      sharp = frames.at(-1);
    keep(s, `${name}-first-frame`, first);
    keep(s, `${name}-sharp`, sharp);
    const panel = rmse(first, before_press, kPanel),
      rest = rmse(first, sharp, kPanel);
    assert.ok(
      panel > 0.02,
      `${name}: the first frame shows the panel before (RMSE ${panel.toFixed(3)})`
    );
    assert.ok(
      rest > 0.02,
      `${name}: the panel was drawn whole before its rasters came (RMSE ${rest.toFixed(3)})`
    );
    for (const f of frames) {
      const d = rmse(f, before_press, kFigure);
      assert.ok(
        d < 0.002,
        `${name}: a frame of the press changed the figure (RMSE ${d.toFixed(4)})`
      );
    }
    const after_press = await s.still(`${name}-after`);
    assert.ok(rmse(after_press, sharp, kPanel) < 0.005, `${name}: the sharp frame is not the last`);
  });
}

// The painters' answers held from now on: release(n) hands on the first n of those held so far;
// then idle() says whether every raster asked for is answered and held.
function hold_painters(page) {
  return page.evaluate(() => {
    const pool = window.dressup.painters;
    const done = pool.done;
    const held = (window.__held = []);
    pool.done = (...answer) => held.push(answer);
    window.__release = (n = held.length) => {
      for (const answer of held.splice(0, n)) done(...answer);
      return held.length;
    };
    window.__idle = () =>
      pool.asked.length === 0 &&
      pool.held.length === 0 &&
      pool.workers.every((w) => w.pending.size === 0);
    window.__unhold = () => {
      pool.done = done;
      window.__release();
    };
  });
}

// The screen drawn anew (nothing else changing meanwhile): its picture and whether it was sharp,
// or null if it waits for rasters still held. With each, every stretched layer on its own.
async function drawn_anew(page, each = false) {
  const frame = await page.evaluate(async (each) => {
    const hook = window.dressup;
    const n = window.__shown.length;
    hook.stretchEach = each;
    hook.redraw();
    for (let t = 0; t < 50 && window.__shown.length === n; ++t)
      await new Promise((ok) => setTimeout(ok, 20));
    hook.stretchEach = false;
    const f = window.__shown[n];
    return f ? { sharp: f.sharp, png: f.canvas.toDataURL() } : null;
  }, each);
  return (
    frame && { sharp: frame.sharp, ...decode_png(Buffer.from(frame.png.split(',')[1], 'base64')) }
  );
}

// On the phone, where a zoom stretches most, a top in colours of the player's: a zoom in, a
// shuffle while zoomed, a zoom out, and a zoom in on another outfit, each with the painters' answers handed on a third at a time. Every screen shown partly
// stretched is drawn again with each layer stretched on its own, and the two must look alike;
// the sharp last frame must be the very screen drawn anew.
test('stretched runs of layers look as the layers stretched each on its own, and the last frame as the screen drawn anew', async () => {
  const phone = await Session.open(browser, server, kDevices.phone390, { name: 'painter-stretch' });
  try {
    await phone.to_stage();
    const page = phone.page;
    // A top in two colours of the player's, so that coloured layers are stretched too.
    for (const steps of [
      [
        ['icons_menu', 2],
        ['icon_btn_02', 1],
      ],
      [
        ['icons_menu', 2],
        ['tops_bt', 2],
      ],
      [
        ['options_menu', 2],
        ['tops_options', 7],
        ['opt02', 1],
      ],
      [
        ['all_colors_menu', 2],
        ['tops_color01_menu', 8],
        ['color_menu', 1],
        ['color04', 1],
      ],
      [
        ['all_colors_menu', 2],
        ['color01_switch_mc', 8],
      ],
      [
        ['all_colors_menu', 2],
        ['tops_color02_menu', 9],
        ['color_menu', 1],
        ['color01', 1],
      ],
    ]) {
      const shown = await phone.still('dressing');
      await phone.press(phone.at(steps));
      await phone.changed('dressed', shown, [0, 0, 540, 960], 15000, 0.002);
    }
    let stretched = 0;
    for (const [name, steps] of [
      ['zoom-in', [['half_body_btn', 2]]],
      ['zoomed-shuffle', kShuffle],
      ['zoom-out', [['full_body_btn', 2]]],
      ['shuffle', kShuffle],
      ['zoom-in-again', [['half_body_btn', 2]]],
    ]) {
      await record_frames(page);
      await hold_painters(page);
      await phone.press(phone.at(steps));
      for (let left = 1; left > 0;) {
        await phone.wait_for(`${name}: painters done`, () => page.evaluate(() => window.__idle()));
        const composed = await drawn_anew(page);
        if (composed && !composed.sharp) {
          const each = await drawn_anew(page, true);
          ++stretched;
          keep(phone, `${name}-${stretched}-runs`, composed);
          keep(phone, `${name}-${stretched}-each`, each);
          const whole = rmse(composed, each),
            tile = worst_tile(composed, each);
          assert.ok(
            whole < 0.005 && tile.mean < 8,
            `${name}: the stretched runs differ from each layer stretched (RMSE ${whole.toFixed(4)},` +
              ` worst tile ${tile.mean.toFixed(1)} at ${tile.x},${tile.y})`
          );
        }
        left = await page.evaluate(() => window.__release(Math.ceil(window.__held.length / 3)));
      }
      await page.evaluate(() => window.__unhold());
      await phone.still(`${name}-still`);
      const frames = await recorded(page);
      const last = frames.at(-1),
        anew = await drawn_anew(page);
      assert.ok(last.sharp && anew.sharp, `${name}: the last frame is not sharp`);
      const d = rmse(last, anew);
      assert.equal(d, 0, `${name}: the last frame differs from the screen drawn anew (RMSE ${d})`);
    }
    assert.ok(stretched >= 2, `only ${stretched} screens were stretched`);
  } finally {
    await phone.close();
  }
});

test('a painter that fails or is lost is replaced and the rasters it held are painted again', async () => {
  const start = await s.page.evaluate(() => {
    const pool = window.dressup.painters;
    return { replaced: pool.replaced, workers: pool.workers.length };
  });
  assert.ok(start.workers >= 2 && start.workers <= 4, `${start.workers} painters`);
  // One fails: it throws on a message it does not know.
  await s.page.evaluate(() =>
    window.dressup.painters.workers[0].worker.postMessage({ type: 'nothing' })
  );
  await s.page.waitForFunction((n) => window.dressup.painters.replaced > n, start.replaced, {
    timeout: 5000,
  });
  // All are lost, silently, while a shuffle's rasters are on their way to them.
  const before_shuffle = await s.still('before-shuffle');
  await s.page.evaluate(() => window.dressup.painters.workers.forEach((w) => w.worker.terminate()));
  await s.press(s.at(kShuffle));
  await s.changed('shuffled-after-loss', before_shuffle, kFigure, 30000);
  const now = await s.page.evaluate(() => {
    const pool = window.dressup.painters;
    return { replaced: pool.replaced, workers: pool.workers.length, error: window.dressup.error };
  });
  assert.equal(now.error, null);
  assert.equal(now.workers, start.workers);
  assert.ok(
    now.replaced > start.replaced + 1,
    `only ${now.replaced - start.replaced} painters replaced`
  );
});

test('without a canvas in its workers the page paints the same on its own', async () => {
  const alone = await Session.open(browser, server, kDevices.desktop, {
    name: 'painter-alone',
    init: [
      () => {
        delete window.OffscreenCanvas;
      },
    ],
  });
  try {
    const { stage } = await alone.to_stage();
    assert.equal(await alone.page.evaluate(() => window.dressup.painters.workers.length), 0);
    const d = rmse(stage, memo.stage);
    assert.ok(
      d < 0.003,
      `the page's own painting differs from the workers' (RMSE ${d.toFixed(4)}): ${stage.file}`
    );
  } finally {
    await alone.close();
  }
});
