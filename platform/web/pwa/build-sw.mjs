// Writes the service worker into a finished web build: it keeps every file of the folder, each
// checked against the hash of its content, in a cache named after this version, so one version
// is kept whole and the next replaces it whole.
// Usage: node build-sw.mjs <build/web>
import { getManifest } from 'workbox-build';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { app_files } from './app-files.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const dir = process.argv[2];
if (!dir) {
  console.error('usage: node build-sw.mjs <web build folder>');
  process.exit(2);
}

const { manifestEntries, size, warnings } = await getManifest(app_files(dir));
for (const w of warnings) console.error('service worker: ' + w);
if (warnings.length) process.exit(1);

// A version published while a worker is still fetching its files would hand it the next
// version's file under this version's name; the browser checks each file against its hash.
const files = manifestEntries.map(({ url }) => {
  const hash = crypto.createHash('sha384').update(fs.readFileSync(path.join(dir, url)));
  return { url, integrity: 'sha384-' + hash.digest('base64') };
});
// The cache is named after every file's hash: a change to any one is a new version.
const version = crypto.createHash('sha256').update(JSON.stringify(files)).digest('hex');
const worker = fs
  .readFileSync(path.join(here, 'offline-cache.js'), 'utf8')
  .replace(
    '/* global kFiles, kCache */',
    `const kFiles = ${JSON.stringify(files)};\nconst kCache = 'dressup-${version.slice(0, 16)}';`
  );
fs.writeFileSync(path.join(dir, 'sw.js'), worker);
console.log(`service worker: ${files.length} files, ${(size / 1024).toFixed(0)} KiB kept`);
