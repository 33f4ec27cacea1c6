// Compiles art files into display lists for the page: node compile.mjs OUT_DIR FILE.svg...
// writes two bundles of them (format.mjs) into OUT_DIR: start.dl with the lists of the art the
// first frame shows, so that it waits for no other, and rest.dl with all the others, which the
// page fetches after that frame; and tells how large the lists came out against the art, both
// as sent compressed. A file outside the art's vocabulary stops the build with its name, the
// element and the reason.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import CanvasKitInit from 'canvaskit-wasm';

import { ArtError, compileArt } from './art.mjs';
import { encodeBundle, encodeLists } from './format.mjs';

// The logo's art file: the first frame draws nothing else.
const kStart = new Set(['shell']);

const [out, ...files] = process.argv.slice(2);
if (!out || files.length === 0) {
  console.error('usage: node compile.mjs OUT_DIR FILE.svg...');
  process.exit(2);
}
const ck = await CanvasKitInit();
fs.mkdirSync(out, { recursive: true });
const size = { svg: 0, svgGzip: 0, lists: 0, listsGzip: 0, drawings: 0 };
const gzip = (b) => zlib.gzipSync(b, { level: 9 }).length;
const bundles = { start: [], rest: [] };
for (const file of files) {
  const text = fs.readFileSync(file, 'utf8');
  let drawings;
  try {
    drawings = compileArt(ck, text);
  } catch (e) {
    if (!(e instanceof ArtError)) throw e;
    console.error(`art file '${file}': ${e.message}`);
    process.exit(1);
  }
  const name = path.basename(file, '.svg');
  // Named as the manifest names the art file.
  bundles[kStart.has(name) ? 'start' : 'rest'].push([`art/${name}.svg`, encodeLists(drawings)]);
  size.svg += Buffer.byteLength(text);
  size.svgGzip += gzip(text);
  size.drawings += drawings.length;
}
for (const [which, lists] of Object.entries(bundles)) {
  const bytes = encodeBundle(lists);
  fs.writeFileSync(path.join(out, `${which}.dl`), bytes);
  size.lists += bytes.length;
  size.listsGzip += gzip(bytes);
}
const kb = (n) => `${Math.round(n / 1024)} KB`;
console.log(
  `display lists: ${size.drawings} drawings of ${files.length} files, ${kb(size.lists)} (${kb(size.listsGzip)} gzip) ` +
    `against the art's ${kb(size.svg)} (${kb(size.svgGzip)} gzip)`
);
