// The web build as an installed phone app, in Debian's headless Chromium on a touch phone that
// reports ARM: installable, started offline, a new version taken only at the next start, the
// page laid out inside the safe area, and the picture handed to the share sheet, a save dialog
// or a download. The web build folder comes from DRESSUP_WEB_SITE, as for the other browser tests,
// or DRESSUP_WEB_DIR (default build/web).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { kDevices, kPhones, new_page, open_profile } from '../browser.mjs';
import { first_visit, Session, watch_page } from '../game.mjs';
import { Layout } from '../layout.mjs';
import { serve } from '../server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../..');
const web_dir = path.resolve(
  root,
  process.env.DRESSUP_WEB_SITE || process.env.DRESSUP_WEB_DIR || 'build/web'
);
const kSavedName = 'Plumvex_Quorvane.jpg';
// The app's icons come from the art tools into assets/icons/; a tree without them yet cannot
// install, which the install test says instead of failing on it.
const has_icons = fs.existsSync(path.join(web_dir, 'icons', 'icon-192.png'));
const kNoIcons = 'assets/icons/ has no app icons yet (the art tools make them)';
// The first category button, the eyes, whose press draws again.
const kEyes = [
  ['icons_menu', 2],
  ['eyes_bt', 1],
];

// The game on a page, its controls where the build's manifest has them.
let layout = null;
const game = (page) => Session.of(page, (layout ??= new Layout(web_dir)), { name: 'app' });

// Polls an async condition every 100 ms for up to 20 s.
async function until(condition) {
  for (let i = 0; i < 200; ++i) {
    if (await condition()) return;
    await new Promise((ok) => setTimeout(ok, 100));
  }
  assert.fail('waited 20 s for ' + condition);
}

// The service worker versions of a browser as DevTools reports them, by version id, kept up to
// date ({scriptURL, status, ...}; status 'installed' is a waiting worker). DevTools speaks through
// a page, but any page of the browser will do, one outside the game's scope too.
async function watch_workers(page) {
  const versions = new Map();
  page.cdp.on('ServiceWorker.workerVersionUpdated', ({ versions: updated }) => {
    for (const v of updated) versions.set(v.versionId, v);
  });
  await page.cdp.send('ServiceWorker.enable');
  return versions;
}

// Resolves once the next `type` event has reached the page's window and two animation frames
// have followed it: by then whatever the event set off is on the screen.
async function after_next(page, type) {
  await page.evaluate((type) => {
    window.__after = new Promise((ok) =>
      addEventListener(type, () => requestAnimationFrame(() => requestAnimationFrame(() => ok())), {
        once: true,
      })
    );
  }, type);
  return () => page.evaluate(() => window.__after);
}

// Two fingers spread apart on the page; resolves to the page's zoom once the gesture's last touch
// is in and has been drawn.
async function spread_fingers(page) {
  const drawn = await after_next(page, 'touchend');
  const fingers = (k) => [
    { x: 150 - 6 * k, y: 380 - 6 * k, id: 1 },
    { x: 210 + 6 * k, y: 440 + 6 * k, id: 2 },
  ];
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(0) });
  for (let k = 1; k <= 15; ++k) {
    await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(k) });
    await page.waitForTimeout(16); // a finger's pace, not a wait for the page
  }
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await drawn();
  return page.evaluate(() => visualViewport.scale);
}

// The app's files as a maker publishes them, in a folder of their own.
function copy_build() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-web-'));
  execFileSync('node', [path.join(root, 'platform/web/pwa/publish.mjs'), web_dir, dir], {
    stdio: 'pipe',
  });
  return dir;
}

function rebuild_worker(dir) {
  execFileSync('node', [path.join(root, 'platform/web/pwa/build-sw.mjs'), dir], { stdio: 'pipe' });
}

// Makes the app in `dir` the version `name`, told by its page and by its first script alike, and
// writes the worker that keeps it.
function make_version(dir, name) {
  const index = path.join(dir, 'index.html');
  fs.writeFileSync(
    index,
    fs.readFileSync(index, 'utf8').replace('<html', `<html data-version="${name}"`)
  );
  fs.appendFileSync(
    path.join(dir, 'phone.js'),
    `\ndocument.documentElement.dataset.script = '${name}';\n`
  );
  rebuild_worker(dir);
}

// The version the page's own file says and the one its script says.
const versions_shown = (page) =>
  page.evaluate(() => [
    document.documentElement.dataset.version,
    document.documentElement.dataset.script,
  ]);

test(
  'the manifest is valid and Chromium finds the page installable',
  { skip: !has_icons && kNoIcons },
  async () => {
    const srv = await serve(web_dir);
    const { context, page } = await first_visit(srv.url);
    try {
      const manifest = await page.cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      const m = JSON.parse(manifest.data);
      assert.equal(m.name, 'Pellandor Tovalin Dress Up Game');
      assert.equal(await page.title(), m.name);
      assert.ok(m.short_name.length <= 12, `short name "${m.short_name}" is too long for an icon`);
      assert.equal(m.display, 'standalone');
      assert.equal(m.orientation, 'portrait');
      const sizes = (purpose) => m.icons.filter((i) => i.purpose === purpose).map((i) => i.sizes);
      assert.deepEqual(sizes('any').sort(), ['192x192', '512x512']);
      assert.deepEqual(sizes('maskable').sort(), ['192x192', '512x512']);
      // Every icon loads and is as large as the manifest says.
      for (const icon of m.icons) {
        const [w, h] = await page.evaluate(async (src) => {
          const img = new Image();
          img.src = src;
          await img.decode();
          return [img.naturalWidth, img.naturalHeight];
        }, icon.src);
        assert.equal(`${w}x${h}`, icon.sizes, icon.src);
      }
      const { installabilityErrors } = await page.cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
    } finally {
      await context.close();
      await srv.close();
    }
  }
);

test('after the first visit the service worker controls the page and the game starts offline', async () => {
  const srv = await serve(web_dir);
  const { context, page } = await first_visit(srv.url);
  try {
    await game(page).started();
    await page.reload();
    await game(page).started();
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));
    await page.waitForLoadState('networkidle'); // the art that follows the first frame is in
    // Cut the network both ways: the server is gone and the browser is offline.
    await srv.close();
    await context.setOffline(true);
    const missed = [],
      from_network = [];
    page.on('requestfailed', (r) => missed.push(r.url()));
    page.on('response', (r) => {
      if (!r.fromServiceWorker()) from_network.push(r.url());
    });
    await page.reload();
    await game(page).play_until_stage();
    assert.equal(await page.title(), 'Pellandor Tovalin Dress Up Game');
    const ours = (urls) =>
      urls.filter((u) => u.startsWith(srv.url) && (has_icons || !u.includes('/icons/')));
    assert.deepEqual(ours(missed), []);
    assert.deepEqual(ours(from_network), []);
  } finally {
    await context.close();
    await srv.close();
  }
});

test('a new version waits for the next start and then replaces the old one whole', async () => {
  const dir = copy_build();
  const srv = await serve(dir);
  const { context, page } = await first_visit(srv.url);
  const marker = () => page.evaluate(() => document.documentElement.dataset.version || 'first');
  try {
    await page.reload();
    assert.equal(await marker(), 'first');
    // The next version: its page and the worker that precaches it.
    const index = path.join(dir, 'index.html');
    fs.writeFileSync(
      index,
      fs.readFileSync(index, 'utf8').replace('<html', '<html data-version="second"')
    );
    rebuild_worker(dir);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await until(() =>
      page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.waiting !== null))
    );
    // The running game goes on with its own version, reloads included.
    await page.reload();
    assert.equal(await marker(), 'first');
    // Closed and started again: the new version, from the cache alone. The waiting worker takes
    // over once the game's last page has gone; a page opened before that would still get the old.
    const watcher = await new_page(context);
    const versions = await watch_workers(watcher);
    await until(() => [...versions.values()].some((v) => v.status === 'installed'));
    const waiting = [...versions.values()].find((v) => v.status === 'installed').versionId;
    await page.close();
    await until(() => versions.get(waiting).status === 'activated');
    const next = await new_page(context);
    await srv.close();
    await context.setOffline(true);
    await next.goto(srv.url);
    assert.equal(await next.evaluate(() => document.documentElement.dataset.version), 'second');
  } finally {
    await context.close();
    await srv.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a version published while a first visit fills the offline copy leaves the copy whole', async () => {
  const dir = copy_build();
  const second = copy_build();
  make_version(dir, 'first');
  make_version(second, 'second');
  // The worker's own fetch of the page's script is held while the second version goes up.
  let held = false;
  let release;
  const go_on = new Promise((ok) => (release = ok));
  const srv = await serve(dir, {
    hold: (req, record) => {
      if (record.path !== '/phone.js' || req.headers['sec-fetch-dest'] !== 'empty')
        return undefined;
      held = true;
      return go_on;
    },
  });
  const context = await open_profile(kDevices.phone390);
  try {
    const versions = await watch_workers(await new_page(context));
    const page = await new_page(context);
    await page.goto(srv.url);
    assert.deepEqual(await versions_shown(page), ['first', 'first']);
    await until(() => held);
    fs.cpSync(second, dir, { recursive: true });
    release();
    // The first worker ends its install one way or the other, and later nothing waits.
    const settled = () =>
      versions.size > 0 &&
      [...versions.values()].every((v) => v.status === 'activated' || v.status === 'redundant');
    await until(settled);
    await page.close();
    // The next start, online, and the one after it with the network gone: one version each time,
    // the second one, and the second start from the cache alone.
    const next = await new_page(context);
    await next.goto(srv.url);
    assert.deepEqual(await versions_shown(next), ['second', 'second'], 'the next start');
    await next.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
    await until(settled);
    await next.close();
    await srv.close();
    await context.setOffline(true);
    const offline = await new_page(context);
    await offline.goto(srv.url);
    assert.deepEqual(await versions_shown(offline), ['second', 'second'], 'the start offline');
    await game(offline).started();
  } finally {
    await context.close();
    await srv.close();
    for (const d of [dir, second]) fs.rmSync(d, { recursive: true, force: true });
  }
});

test('the game fills the safe area of both phones and the page never zooms, scrolls or selects', async () => {
  const srv = await serve(web_dir);
  const contexts = [];
  try {
    for (const device of kPhones) {
      const which = device.name;
      const context = await open_profile(device);
      contexts.push(context);
      const page = await new_page(context);
      const insets = { top: 47, bottom: 34, left: 0, right: 0 };
      await page.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      await page.goto(srv.url);
      const box = await page.evaluate(() => {
        const r = document.querySelector('.safe-area').getBoundingClientRect();
        return {
          top: r.top,
          bottom: innerHeight - r.bottom,
          left: r.left,
          right: innerWidth - r.right,
        };
      });
      assert.deepEqual(box, insets, which);
      const style = await page.evaluate(() => {
        const s = getComputedStyle(document.documentElement);
        return [
          s.touchAction,
          s.overscrollBehaviorY,
          s.userSelect || s.webkitUserSelect,
          s.overflow,
        ];
      });
      assert.deepEqual(style, ['none', 'none', 'none', 'hidden'], which);
      // A long press opens no menu: the page takes the context menu itself.
      const menu_stopped = await page.evaluate(() => {
        const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
        return !document.body.dispatchEvent(e);
      });
      assert.ok(menu_stopped, which);
      // Two fingers spread apart: the page does not zoom, where a plain page on the same phone
      // has zoomed by the time the same gesture has been drawn.
      assert.equal(await spread_fingers(page), 1, which);
      const plain = await new_page(context);
      await plain.setContent(
        '<!doctype html><meta name="viewport" content="width=device-width"><p>zoom'
      );
      assert.ok((await spread_fingers(plain)) > 1, `${which}: the gesture zooms a plain page`);
      await plain.close();
    }
  } finally {
    for (const c of contexts) await c.close();
    await srv.close();
  }
});

// An init script: the browser's ways out for a picture as `kind` says each phone has them
// ('ok', the name of the error it answers with, or null for none); what it offers is recorded.
function fake_abilities(kind) {
  window.__offered = [];
  if (kind.share) {
    navigator.canShare = (data) => !!(data && data.files && data.files.length);
    navigator.share = async (data) => {
      const f = data.files[0];
      window.__offered.push({ way: 'share', name: f.name, type: f.type, size: f.size });
      window.__shared = f;
      if (kind.share !== 'ok') throw new DOMException('no', kind.share);
    };
  } else {
    delete Navigator.prototype.share;
    delete Navigator.prototype.canShare;
  }
  if (kind.picker) {
    window.showSaveFilePicker = async (options) => {
      window.__offered.push({ way: 'picker', name: options.suggestedName });
      if (kind.picker !== 'ok') throw new DOMException('no', kind.picker);
      return {
        createWritable: async () => ({
          write: async (f) => window.__offered.push({ way: 'written', size: f.size }),
          close: async () => {},
        }),
      };
    };
  } else {
    delete window.showSaveFilePicker;
  }
}

test('a saved picture goes to the share sheet, else the save dialog, else a download', async () => {
  const srv = await serve(web_dir);
  const context = await open_profile(kDevices.phone390);
  const jpeg = fs.readFileSync(path.join(here, 'fixtures', 'stage.jpg'));
  const cases = [
    { share: 'ok', picker: 'ok', way: 'shared', offered: ['share'] },
    { share: 'AbortError', picker: 'ok', way: 'cancelled', offered: ['share'] },
    {
      share: 'NotAllowedError',
      picker: 'ok',
      way: 'saved',
      offered: ['share', 'picker', 'written'],
    },
    { share: null, picker: 'ok', way: 'saved', offered: ['picker', 'written'] },
    { share: null, picker: 'AbortError', way: 'cancelled', offered: ['picker'] },
    {
      share: 'NotAllowedError',
      picker: 'SecurityError',
      way: 'downloaded',
      offered: ['share', 'picker'],
    },
    { share: null, picker: null, way: 'downloaded', offered: [] },
  ];
  try {
    for (const c of cases) {
      const page = await new_page(context);
      await page.addInitScript(fake_abilities, { share: c.share, picker: c.picker });
      await page.goto(srv.url);
      const download = c.way === 'downloaded' ? page.waitForEvent('download') : null;
      const way = await page.evaluate(
        ([bytes, name]) => window.dressupSave(new Uint8Array(bytes), name),
        [[...jpeg], kSavedName]
      );
      const label = JSON.stringify(c);
      assert.equal(way, c.way, label);
      const offered = await page.evaluate(() => window.__offered);
      assert.deepEqual(
        offered.map((o) => o.way),
        c.offered,
        label
      );
      for (const o of offered) {
        if (o.name) assert.equal(o.name, kSavedName, label);
        if (o.size) assert.equal(o.size, jpeg.length, label);
        if (o.type) assert.equal(o.type, 'image/jpeg', label);
      }
      if (download) {
        const d = await download;
        assert.equal(d.suggestedFilename(), kSavedName);
        assert.deepEqual(fs.readFileSync(await d.path()), jpeg);
      }
      await page.close();
    }
  } finally {
    await context.close();
    await srv.close();
  }
});

test('the save button hands the share sheet a 540x540 JPEG; the sheet cancelled, the game plays on', async () => {
  const srv = await serve(web_dir);
  const context = await open_profile(kDevices.phone390);
  try {
    for (const answer of ['ok', 'AbortError']) {
      const page = await new_page(context);
      await page.addInitScript(fake_abilities, { share: answer, picker: 'ok' });
      await page.goto(srv.url);
      const g = game(page);
      await g.play_until_stage();
      await g.close_interstitial();
      await g.press(g.control('save'));
      await until(() => page.evaluate(() => window.__offered.length > 0));
      const offered = await page.evaluate(() => window.__offered);
      assert.deepEqual(
        offered.map((o) => [o.way, o.name, o.type]),
        [['share', kSavedName, 'image/jpeg']]
      );
      const size = await page.evaluate(async () => {
        const b = await createImageBitmap(window.__shared);
        return [b.width, b.height];
      });
      assert.deepEqual(size, [540, 540], answer);
      // The game goes on: a category's press draws again.
      const frames = await page.evaluate(() => window.dressup.frames);
      await g.press(g.at(kEyes));
      await until(() => page.evaluate((n) => window.dressup.frames > n, frames));
      assert.equal(await page.evaluate(() => window.dressup.error), null);
      await page.close();
    }
  } finally {
    await context.close();
    await srv.close();
  }
});

test('on an ARM phone the game falls silent hidden, sounds again shown, and back ends it', async () => {
  const srv = await serve(web_dir);
  const context = await open_profile(kDevices.phone360);
  try {
    // Started as an installed app is, the game the window's first page: nothing to go back to.
    const page = await new_page(context);
    await page.addInitScript(watch_page);
    await Promise.all([
      page.waitForNavigation(),
      page.evaluate((url) => location.replace(url), srv.url),
    ]);
    assert.equal(await page.evaluate(() => history.length), 1);
    const g = game(page);
    await g.play_until_stage(); // its touches let the tune start
    await until(() => page.evaluate(() => window.__audio.some((a) => a.state === 'running')));
    const last_volume = () => page.evaluate(() => window.__volumes[window.__volumes.length - 1]);
    await page.evaluate(() => window.__set_hidden(true));
    assert.equal(await last_volume(), 0);
    await page.evaluate(() => window.__set_hidden(false));
    assert.equal(await last_volume(), 1);
    // Back: the game ends, its tune with it, and it draws no more.
    await page.goBack({ waitUntil: 'commit' }).catch(() => {});
    assert.equal(page.url(), srv.url);
    await until(() => page.evaluate(() => window.__audio.every((a) => a.state !== 'running')));
    // A running game shows a press on the eyes' button by the second animation frame after it.
    const frames = await page.evaluate(() => window.dressup.frames);
    const drawn = await after_next(page, 'pointerup');
    await g.press(g.at(kEyes));
    await drawn();
    assert.equal(await page.evaluate(() => window.dressup.frames), frames);
  } finally {
    await context.close();
    await srv.close();
  }
});

test('each browser gets the tune in a format it plays: Ogg Vorbis, else the MP3 beside it', async () => {
  const has_mp3 = fs.existsSync(path.join(web_dir, 'sound', 'title.mp3'));
  const srv = await serve(web_dir);
  let context = null;
  try {
    for (const [plays_ogg, tune] of [
      [true, '/sound/title.ogg'],
      [false, '/sound/title.mp3'],
    ]) {
      // A browser of its own each time: the first one's service worker would answer the second.
      if (context) await context.close();
      context = await open_profile(kDevices.phone390);
      const page = await new_page(context);
      if (!plays_ogg) {
        await page.addInitScript(() => {
          const can = HTMLMediaElement.prototype.canPlayType;
          HTMLMediaElement.prototype.canPlayType = function (type) {
            return /ogg/.test(type) ? '' : can.call(this, type);
          };
        });
      }
      const from = srv.log.length;
      await page.goto(srv.url);
      await until(async () => srv.log.slice(from).some((r) => r.path.startsWith('/sound/')));
      const asked = srv.log
        .slice(from)
        .filter((r) => r.path.startsWith('/sound/'))
        .map((r) => r.path);
      assert.deepEqual(asked, [tune]);
      if (plays_ogg || has_mp3) {
        await game(page).play_until_stage();
        assert.equal(await page.evaluate(() => window.dressup.error), null);
      }
      await page.close();
    }
  } finally {
    if (context) await context.close();
    await srv.close();
  }
});
