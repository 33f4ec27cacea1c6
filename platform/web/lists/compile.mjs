// Compiles art files into display lists for the page: node compile.mjs OUT_DIR FILE.svg...
// writes OUT_DIR/NAME.dl for each FILE's NAME, and tells how large the lists came out against
// the art, both as sent compressed. A file outside the art's vocabulary stops the build with
// its name, the element and the reason.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import CanvasKitInit from 'canvaskit-wasm';

import { ArtError, compileArt } from './art.mjs';
import { encodeLists } from './format.mjs';

const [out, ...files] = process.argv.slice(2);
if (!out || files.length === 0) {
  console.error('usage: node compile.mjs OUT_DIR FILE.svg...');
  process.exit(2);
}
const ck = await CanvasKitInit();
fs.mkdirSync(out, { recursive: true });
const size = { svg: 0, svgGzip: 0, lists: 0, listsGzip: 0, drawings: 0 };
const gzip = (b) => zlib.gzipSync(b, { level: 9 }).length;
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
  const bytes = encodeLists(drawings);
  fs.writeFileSync(path.join(out, path.basename(file, '.svg') + '.dl'), bytes);
  size.svg += Buffer.byteLength(text);
  size.svgGzip += gzip(text);
  size.lists += bytes.length;
  size.listsGzip += gzip(bytes);
  size.drawings += drawings.length;
}
const kb = (n) => `${Math.round(n / 1024)} KB`;
console.log(
  `display lists: ${size.drawings} drawings of ${files.length} files, ${kb(size.lists)} (${kb(size.listsGzip)} gzip) ` +
    `against the art's ${kb(size.svg)} (${kb(size.svgGzip)} gzip)`
);
