// Which files of a web build are the app: what the service worker keeps and what a maker
// publishes. The build folder is also CMake's own, so only what the page loads.
import fs from 'node:fs';
import path from 'node:path';

/// Workbox's glob options for the app's files in `dir`.
export function app_files(dir) {
  return {
    globDirectory: dir,
    globPatterns: [
      'index.html',
      '*.{js,wasm,css,webmanifest}',
      'manifest.json',
      'ink.json',
      'art/*.dl',
      'sound/*',
      ...(fs.existsSync(path.join(dir, 'icons')) ? ['icons/*.png'] : []),
    ],
    globIgnores: ['sw.js'],
    maximumFileSizeToCacheInBytes: 32 * 1024 * 1024,
  };
}
