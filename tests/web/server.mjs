// A static file server on 127.0.0.1 for the browser tests, the figures and for playing the web
// build locally. It can send files compressed as a web server would (brotli or gzip, as the
// browser asks) and counts the bytes it sends; closed, it proves the game needs no network.
//   const server = await serve('build/web');   // a free port of the system's choosing
//   server.url                                 // http://127.0.0.1:PORT/
//   server.log                                 // {path, query, status, bytes} of every request
//   await server.close();                      // again is harmless
//   await serve('build/web', { compress: true, port: 8000 });
// As a command: node tests/web/server.mjs FOLDER [PORT]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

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
// What a web server compresses: text and the wasm; pictures and sound are compressed already.
const kCompressible = /^(text\/|application\/(json|manifest\+json|wasm|javascript)|image\/svg)/;

// The body as sent: compressed when asked for and the browser takes it.
function encode(body, type, accept, headers) {
  if (!kCompressible.test(type)) return body;
  if (/\bbr\b/.test(accept)) {
    headers['Content-Encoding'] = 'br';
    return zlib.brotliCompressSync(body);
  }
  if (/\bgzip\b/.test(accept)) {
    headers['Content-Encoding'] = 'gzip';
    return zlib.gzipSync(body, { level: 9 });
  }
  return body;
}

/// Serves a folder on 127.0.0.1 (a free port unless told); resolves once it listens.
export function serve(root, { port = 0, compress = false } = {}) {
  const base = fs.realpathSync(root);
  const log = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const record = { path: url.pathname, query: url.search, status: 0, bytes: 0 };
    log.push(record);
    const answer = (status, headers = {}, body = '') => {
      record.status = status;
      record.bytes = req.method === 'HEAD' ? 0 : Buffer.byteLength(body);
      res.writeHead(status, headers).end(req.method === 'HEAD' ? undefined : body);
    };
    let rel;
    try {
      rel = decodeURIComponent(url.pathname);
    } catch {
      answer(400);
      return;
    }
    let file = path.join(base, path.normalize(rel));
    if (file !== base && !file.startsWith(base + path.sep)) {
      answer(403);
      return;
    }
    fs.stat(file, (err, st) => {
      if (!err && st.isDirectory()) {
        file = path.join(file, 'index.html');
        st = fs.existsSync(file) ? fs.statSync(file) : null;
      }
      if (err || !st || !st.isFile()) {
        answer(404, { 'Content-Type': 'text/plain' }, 'not found');
        return;
      }
      fs.readFile(file, (read_err, body) => {
        if (read_err) {
          answer(404, { 'Content-Type': 'text/plain' }, 'not found');
          return;
        }
        const type = kTypes[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
        const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache' };
        if (compress)
          body = encode(body, type, String(req.headers['accept-encoding'] ?? ''), headers);
        headers['Content-Length'] = body.length;
        answer(200, headers, body);
      });
    });
  });
  let closed = null;
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        log,
        close: () =>
          (closed ??= new Promise((done) => {
            server.closeAllConnections();
            server.close(() => done());
          })),
      });
    });
  });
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
