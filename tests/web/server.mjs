// A static file server on 127.0.0.1 for the browser tests, the figures and for playing the web
// build locally. The build folder is also CMake's own, so it hands out only the app's files (the
// ones a maker publishes), to GET and HEAD, and only to a Host of its own: a page of another site
// reaches nothing through it. It can send files compressed as a web server would (brotli or
// gzip, as the browser asks) and counts the bytes it sends; closed, it proves the game needs no
// network.
//   const server = await serve('build/web');   // a free port of the system's choosing
//   server.url                                 // http://127.0.0.1:PORT/
//   server.log                                 // {path, query, status, bytes} of every request
//   await server.close();                      // again is harmless
//   await serve('build/web', { compress: true, port: 8000 });
//   await serve(dir, { hold: (req, record) => promise });  // a test answers a request late
// As a command: node tests/web/server.mjs FOLDER [PORT]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

import compression from 'compression';
import send from 'send';

import { app_file_list } from '../../platform/web/pwa/app-files.mjs';

// WebAssembly streams only when served as application/wasm.
const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.dl': 'application/octet-stream',
  '.cbor': 'application/cbor',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.ico': 'image/x-icon',
  '.ogg': 'audio/ogg',
  '.mp3': 'audio/mpeg',
  '.m4a': 'audio/mp4',
  '.aac': 'audio/aac',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};
// What a web server compresses: text, the wasm, and the packed manifest and the display lists
// (binary, but they shrink to less than half); pictures and sound are compressed already.
const kCompressible =
  /^(text\/|application\/(json|manifest\+json|wasm|javascript|cbor|octet-stream)|image\/svg)/;
// A build adds files while it is served (./play --web during a rebuild); a name not in the list
// looks again, but a storm of unknown names looks at most this often.
const kRelistMs = 1000;

// The app's file names in `base`, looked up again when a name is missing and the list is old.
function app_names(base) {
  let names = new Set();
  let listed_at = -Infinity;
  let listing = null;
  const relist = () =>
    (listing ??= app_file_list(base).then(
      ({ files }) => {
        names = new Set(files);
        listed_at = Date.now();
        listing = null;
      },
      (err) => {
        listing = null;
        throw err;
      }
    ));
  return {
    relist,
    async has(name) {
      if (names.has(name)) return true;
      if (Date.now() - listed_at >= kRelistMs) await relist();
      return names.has(name);
    },
  };
}

// The file's own path when it lies inside `base` once every link is followed, else null.
async function inside(base, name) {
  try {
    const real = await fs.promises.realpath(path.join(base, name));
    return real.startsWith(base + path.sep) ? real : null;
  } catch {
    return null;
  }
}

// Counts the bytes of the body as they leave, after any compression: installed before the
// compressor, these are the writes it calls with what it made. A HEAD's body is never sent.
function count_bytes(req, res, record) {
  if (req.method === 'HEAD') return;
  const write = res.write.bind(res);
  const end = res.end.bind(res);
  const add = (chunk, encoding) => {
    if (chunk && typeof chunk !== 'function') record.bytes += Buffer.byteLength(chunk, encoding);
  };
  res.write = (chunk, encoding, ...rest) => {
    add(chunk, encoding);
    return write(chunk, encoding, ...rest);
  };
  res.end = (chunk, encoding, ...rest) => {
    add(chunk, encoding);
    return end(chunk, encoding, ...rest);
  };
}

/// Serves the app's files of a folder on 127.0.0.1 (a free port unless told); resolves once it
/// listens.
export async function serve(root, { port = 0, compress = false, hold = null } = {}) {
  const base = fs.realpathSync(root);
  const names = app_names(base);
  await names.relist();
  const squeeze = compress
    ? compression({
        threshold: 0,
        filter: (req, res) => kCompressible.test(String(res.getHeader('Content-Type') ?? '')),
        level: 9,
        brotli: {
          params: { [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY },
        },
      })
    : null;
  const log = [];
  let hosts = [];

  const answer = (res, status, headers = {}, body = '') => {
    res.writeHead(status, { 'Content-Type': 'text/plain', ...headers }).end(body);
  };

  const respond = async (req, res, record) => {
    if (req.method !== 'GET' && req.method !== 'HEAD')
      return answer(res, 405, { Allow: 'GET, HEAD' }, 'GET or HEAD');
    // A page of another site that names this address (DNS rebinding) sends its own host name.
    if (!hosts.includes(String(req.headers.host ?? '').toLowerCase()))
      return answer(res, 403, {}, 'wrong host');
    let url, name;
    try {
      url = new URL(req.url, 'http://127.0.0.1');
      name = decodeURIComponent(url.pathname).slice(1) || 'index.html';
    } catch {
      return answer(res, 400, {}, 'bad address');
    }
    record.path = url.pathname;
    record.query = url.search;
    if (name.includes('\0') || !(await names.has(name))) return answer(res, 404, {}, 'not found');
    const file = await inside(base, name);
    if (!file) return answer(res, 404, {}, 'not found');
    if (hold) await hold(req, record);
    res.setHeader(
      'Content-Type',
      kTypes[path.extname(file).toLowerCase()] ?? 'application/octet-stream'
    );
    res.setHeader('Cache-Control', 'no-cache');
    const go = () =>
      send(req, encodeURIComponent(path.basename(file)), {
        root: path.dirname(file),
        dotfiles: 'allow',
        index: false,
        etag: false,
        lastModified: false,
        cacheControl: false,
      })
        .on('error', (err) => answer(res, err.status ?? 500, {}, 'not found'))
        .pipe(res);
    if (squeeze) squeeze(req, res, go);
    else go();
  };

  const server = http.createServer((req, res) => {
    const record = { path: req.url, query: '', status: 0, bytes: 0 };
    log.push(record);
    count_bytes(req, res, record);
    res.on('finish', () => (record.status = res.statusCode));
    respond(req, res, record).catch((err) => {
      if (!res.headersSent) answer(res, 500, {}, String(err));
      else res.destroy(err);
    });
  });
  let closed = null;
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const bound = server.address().port;
  hosts = [`127.0.0.1:${bound}`, `localhost:${bound}`];
  return {
    url: `http://127.0.0.1:${bound}/`,
    log,
    close: () =>
      (closed ??= new Promise((done) => {
        server.closeAllConnections();
        server.close(() => done());
      })),
  };
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node tests/web/server.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const server = await serve(root, { port: Number(port ?? 0) });
  console.log(`serving ${root} at ${server.url} (Ctrl-C stops)`);
}
