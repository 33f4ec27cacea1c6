// The app as a player has it on the home screen: installed by a first visit over the compressing
// server (until the service worker has kept every file), then the server stopped and the browser
// set offline. Each launch is a new page of that profile, closed after `launch(page, open, i)`
// has measured it; open() loads the page and waits for the game's first frame.
import { new_page } from '../../tests/web/browser.mjs';
import { first_visit, open_quietly, Session } from '../../tests/web/game.mjs';
import { Layout } from '../../tests/web/layout.mjs';
import { serve } from '../../tests/web/server.mjs';

export async function offline_launches(dir, device, count, launch, { name, settle = 0 } = {}) {
  const srv = await serve(dir, { compress: true });
  const { context, page } = await first_visit(srv.url, device);
  const game_on = (p) => Session.of(p, new Layout(dir), { name });
  try {
    await game_on(page).started();
    // The first visit's page may stay a while, as a player's would.
    if (settle) await page.waitForTimeout(settle);
    await srv.close();
    await context.setOffline(true);
    await page.close();
    for (let i = 0; i < count; ++i) {
      const p = await new_page(context);
      await launch(
        p,
        async () => {
          await open_quietly(p, srv.url);
          await game_on(p).started();
        },
        i
      );
      await p.close();
    }
  } finally {
    await context.close();
    await srv.close();
  }
}
