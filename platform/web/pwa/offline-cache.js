// The app's offline copy: every file of one version in a cache of that version's own, filled
// whole when the worker installs and dropped once the next version has taken over. build-sw.mjs
// writes this into the build as sw.js, with the version's files (kFiles: url and integrity) and
// its cache's name (kCache) put in.
'use strict';
/* global kFiles, kCache */

const scope = new URL(self.registration.scope);
const page = new URL('index.html', scope).href;

// Each file is fetched past the browser's own cache and checked against its content's hash: a
// file of another version (one published while this one installs) fails the install, nothing of
// it is kept, and the next start fetches the version then published whole.
async function keep_version() {
  const cache = await caches.open(kCache);
  try {
    await Promise.all(
      kFiles.map(async ({ url, integrity }) => {
        const href = new URL(url, scope).href;
        const response = await fetch(
          new Request(href, { integrity, cache: 'reload', credentials: 'same-origin' })
        );
        if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
        await cache.put(href, response);
      })
    );
    // The app's start address is its page.
    await cache.put(scope.href, await cache.match(page));
  } catch (e) {
    await caches.delete(kCache);
    throw e;
  }
}

// Where the browser can, it answers the app's requests from the cache itself, without starting
// this worker or waiting on its fetch handler: a launch's page and files come at once. An address
// with a query, or a file the cache does not hold, is left to the fetch handler below.
async function add_routes(event) {
  if (!event.addRoutes || typeof URLPattern !== 'function') return;
  try {
    await event.addRoutes([
      {
        condition: { urlPattern: new URLPattern({ pathname: scope.pathname + '*', search: '' }) },
        source: { cacheName: kCache },
      },
    ]);
  } catch (e) {
    console.warn('the offline cache answers through its worker: ' + e);
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(Promise.all([keep_version(), add_routes(event)]));
});

// Only once no page of the game is open does a new version take over (no skipWaiting, no claim):
// a running game keeps the files it started with. The versions before it are then dropped.
self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys().then((names) => Promise.all(names.filter((n) => n !== kCache).map((n) => caches.delete(n))))
  );
});

// Any address inside the app (a start address with a query, a reload after back) opens the game's
// page; a file is answered from the cache, else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(scope.href)) return;
  const key = request.mode === 'navigate' ? page : request.url;
  event.respondWith(
    caches
      .open(kCache)
      .then((cache) => cache.match(key))
      .then((kept) => kept || fetch(request))
  );
});
