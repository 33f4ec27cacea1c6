// Which files of a web build are the app: what the service worker keeps, what a maker
// publishes and what the local server hands out. The build folder is also CMake's own, so only
// what the page loads.
import fs from 'node:fs';
import path from 'node:path';
import { getManifest } from 'workbox-build';

/// Workbox's glob options for the app's files in `dir`.
export function app_files(dir) {
  return {
    globDirectory: dir,
    globPatterns: [
      'index.html',
      '*.{js,wasm,css,webmanifest}',
      'manifest.cbor',
      'lists/*.dl',
      'sound/*',
      ...(fs.existsSync(path.join(dir, 'icons')) ? ['icons/*.png'] : []),
    ],
    globIgnores: ['sw.js'],
    maximumFileSizeToCacheInBytes: 32 * 1024 * 1024,
  };
}

/// The app's files in `dir`, relative to it: the ones its service worker keeps, then the worker
/// itself where there is one. `size` is their bytes without the worker.
export async function app_file_list(dir) {
  const { manifestEntries, size } = await getManifest(app_files(dir));
  const files = manifestEntries.map((e) => e.url);
  if (fs.existsSync(path.join(dir, 'sw.js'))) files.push('sw.js');
  return { files, size };
}
