// Copies the web app out of a build folder into a folder to put on a web server: exactly the
// files its service worker keeps, and the worker itself.
// Usage: node platform/web/pwa/publish.mjs <build/web> <destination>
import fs from 'node:fs';
import path from 'node:path';
import { app_file_list } from './app-files.mjs';

const [dir, dest] = process.argv.slice(2);
if (!dir || !dest) {
  console.error('usage: node platform/web/pwa/publish.mjs <web build folder> <destination>');
  process.exit(2);
}
if (!fs.existsSync(path.join(dir, 'sw.js'))) {
  console.error(`${dir} has no service worker: build it first (cmake --build --preset web)`);
  process.exit(1);
}
const { files, size } = await app_file_list(dir);
for (const f of files) {
  fs.mkdirSync(path.dirname(path.join(dest, f)), { recursive: true });
  fs.copyFileSync(path.join(dir, f), path.join(dest, f));
}
console.log(`${files.length} files, ${(size / 1024).toFixed(0)} KiB, copied into ${dest}`);
