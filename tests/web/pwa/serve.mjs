// A static server for a web build on 127.0.0.1, for the browser tests and the figures. It can
// send files compressed as a web server would (gzip or brotli, as the browser asks) and can be
// cut off to prove the game needs no network.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.jpg': 'image/jpeg', '.ogg': 'audio/ogg', '.mp3': 'audio/mpeg', '.m4a': 'audio/mp4',
  '.aac': 'audio/aac', '.ico': 'image/x-icon', '.data': 'application/octet-stream',
};
const kCompressible = /^(text\/|application\/(json|manifest\+json|wasm|javascript)|image\/svg)/;

/// Serves `root` on 127.0.0.1 (a free port); resolves to {url, close, log} where log lists
/// {path, query, status, bytes} for every request, bytes as sent on the wire.
export async function serve(root, {compress = false} = {}) {
  const log = [];
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    const rel = decodeURIComponent(url.pathname);
    let file = path.join(root, rel);
    if (!file.startsWith(path.resolve(root))) file = path.join(root, '-');
    if (rel.endsWith('/')) file = path.join(file, 'index.html');
    fs.readFile(file, (err, body) => {
      if (err) {
        log.push({path: rel, query: url.search, status: 404, bytes: 0});
        res.writeHead(404).end();
        return;
      }
      const type = kTypes[path.extname(file)] || 'application/octet-stream';
      const headers = {'Content-Type': type, 'Cache-Control': 'no-cache'};
      const accept = String(req.headers['accept-encoding'] || '');
      if (compress && kCompressible.test(type)) {
        if (/\bbr\b/.test(accept)) {
          body = zlib.brotliCompressSync(body);
          headers['Content-Encoding'] = 'br';
        } else if (/\bgzip\b/.test(accept)) {
          body = zlib.gzipSync(body, {level: 9});
          headers['Content-Encoding'] = 'gzip';
        }
      }
      headers['Content-Length'] = body.length;
      log.push({path: rel, query: url.search, status: 200, bytes: body.length});
      res.writeHead(200, headers).end(body);
    });
  });
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const url = `http://127.0.0.1:${server.address().port}/`;
  let closed = null;
  const close = () => closed ??= new Promise((ok) => {
    for (const s of sockets) s.destroy();
    server.close(() => ok());
  });
  return {url, close, log};
}
