// Writes the service worker into a finished web build: it precaches every file of the folder
// under the hash of its content, so one version is kept whole and the next replaces it whole.
// Usage: node build-sw.mjs <build/web>
import { generateSW } from 'workbox-build';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { app_files } from './app-files.mjs';

const dir = process.argv[2];
if (!dir) {
  console.error('usage: node build-sw.mjs <web build folder>');
  process.exit(2);
}

// A version published while a worker is still fetching its files would hand it the next
// version's file under this version's name. Each entry carries its content's hash, which the
// browser checks on the fetch: a file of another version fails the install, nothing of it is
// kept, and the next start fetches the version then published whole.
async function with_integrity(entries) {
  const manifest = entries.map((e) => {
    const hash = crypto.createHash('sha384').update(fs.readFileSync(path.join(dir, e.url)));
    return { ...e, integrity: 'sha384-' + hash.digest('base64') };
  });
  return { manifest, warnings: [] };
}

const { count, size, warnings } = await generateSW({
  ...app_files(dir),
  manifestTransforms: [with_integrity],
  swDest: path.join(dir, 'sw.js'),
  // Without these two a new worker waits until no page of the game is open: a running game
  // keeps the files it started with and the new version arrives at the next start.
  skipWaiting: false,
  clientsClaim: false,
  // Any address inside the app (a start URL with a query, a reload after back) opens the game.
  navigateFallback: 'index.html',
  cleanupOutdatedCaches: true,
  inlineWorkboxRuntime: true,
  sourcemap: false,
  mode: 'production',
});
for (const w of warnings) console.error('service worker: ' + w);
if (warnings.length) process.exit(1);
console.log(`service worker: ${count} files, ${(size / 1024).toFixed(0)} KiB precached`);
