// The app as a player has it on the home screen: installed by a first visit over the compressing
// server (until the service worker has kept every file), then the server stopped and the browser
// set offline. Each launch is a new page of that profile, closed after `launch(page, open, i)`
// has measured it; open() loads the page and waits for the game's first frame.
import { new_page } from '../../tests/web/browser.mjs';
import { first_visit, open_quietly, Session } from '../../tests/web/game.mjs';
import { Layout } from '../../tests/web/layout.mjs';
import { serve } from '../../tests/web/server.mjs';

/// The app of `dir` installed on a profile of its own and then offline: launch(fn) opens a new
/// page of it, hands fn the page and open() and closes the page; close() ends the profile.
/// `cold` stops the service worker before each launch, as a phone has it after a while.
export async function installed_app(dir, device, { name, settle = 0, cold = false } = {}) {
  const srv = await serve(dir, { compress: true });
  const { context, page } = await first_visit(srv.url, device);
  const layout = new Layout(dir);
  const game_on = (p) => Session.of(p, layout, { name });
  const close = async () => {
    await context.close();
    await srv.close();
  };
  try {
    await game_on(page).started();
    // The first visit's page may stay a while, as a player's would.
    if (settle) await page.waitForTimeout(settle);
    await srv.close();
    await context.setOffline(true);
    await page.close();
  } catch (e) {
    await close();
    throw e;
  }
  const launch = async (fn) => {
    const p = await new_page(context);
    if (cold) {
      await p.cdp.send('ServiceWorker.enable');
      await p.cdp.send('ServiceWorker.stopAllWorkers');
      await p.cdp.send('ServiceWorker.disable');
    }
    await fn(p, async () => {
      await open_quietly(p, srv.url);
      await game_on(p).started();
    });
    await p.close();
  };
  return { launch, close };
}

export async function offline_launches(dir, device, count, launch, options = {}) {
  const app = await installed_app(dir, device, options);
  try {
    for (let i = 0; i < count; ++i) await app.launch((p, open) => launch(p, open, i));
  } finally {
    await app.close();
  }
}

/// The middle of the launches' times (of an even count, the mean of the two in the middle).
export function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}
