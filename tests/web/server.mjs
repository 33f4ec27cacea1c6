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
const kOctets = 'application/octet-stream';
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
    list: () => [...names],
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

// The encoding a compressing server answers with: brotli where the browser takes it, else gzip.
function chosen(req) {
  const told = String(req.headers['accept-encoding'] ?? '')
    .split(',')
    .map((e) => e.trim().split(';')[0].toLowerCase());
  return told.includes('br') ? 'br' : told.includes('gzip') ? 'gzip' : null;
}

// Compressed bodies made once per file and kept, as a publisher's server keeps them made ahead:
// brotli at its best takes seconds over the 1.7 MB of display lists, a wait that a server
// compressing each answer anew would add to every first visit. The brotli bodies of the files
// listed are made before the server answers.
function packer() {
  const made = new Map();
  const make = { br: zlib.brotliCompress, gzip: zlib.gzip };
  const options = {
    br: { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY } },
    gzip: { level: 9 },
  };
  const body = async (file, encoding) => {
    const { mtimeMs, size } = await fs.promises.stat(file);
    const key = `${encoding} ${mtimeMs} ${size} ${file}`;
    if (!made.has(key))
      made.set(
        key,
        fs.promises
          .readFile(file)
          .then(
            (bytes) =>
              new Promise((ok, fail) =>
                make[encoding](bytes, options[encoding], (err, out) => (err ? fail(err) : ok(out)))
              )
          )
      );
    return made.get(key);
  };
  const ahead = (base, names) =>
    Promise.all(
      names
        .filter((n) => kCompressible.test(kTypes[path.extname(n).toLowerCase()] ?? kOctets))
        .map((n) => body(path.join(base, n), 'br'))
    );
  return { body, ahead };
}

/// Serves the app's files of a folder on 127.0.0.1 (a free port unless told); resolves once it
/// listens.
export async function serve(root, { port = 0, compress = false, hold = null } = {}) {
  const base = fs.realpathSync(root);
  const names = app_names(base);
  await names.relist();
  const squeeze = compress ? packer() : null;
  if (squeeze) await squeeze.ahead(base, names.list());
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
    res.setHeader('Content-Type', kTypes[path.extname(file).toLowerCase()] ?? kOctets);
    res.setHeader('Cache-Control', 'no-cache');
    const type = String(res.getHeader('Content-Type'));
    const encoding = squeeze && kCompressible.test(type) ? chosen(req) : null;
    if (encoding) {
      const body = await squeeze.body(file, encoding);
      res.writeHead(200, {
        'Content-Encoding': encoding,
        'Content-Length': body.length,
        Vary: 'Accept-Encoding',
      });
      return res.end(req.method === 'HEAD' ? undefined : body);
    }
    if (squeeze) res.setHeader('Vary', 'Accept-Encoding');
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
