// The browser tests' own tools: the server hands out the app's files as a browser needs them
// and nothing else of its folder or outside it, to GET and HEAD from its own address alone,
// compressed as a web server would when told and with the bytes it sent counted, and the devices
// the tests pretend to be tell the page what they should.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import zlib from 'node:zlib';

import { kDevices, launch, open_page } from './browser.mjs';
import { serve } from './server.mjs';

const kPage = `<!doctype html><meta name="viewport" content="width=device-width"><title>infra</title><script>
window.report = (async () => {
  const { instance } = await WebAssembly.instantiateStreaming(fetch('tiny.wasm'));
  const hints = await navigator.userAgentData.getHighEntropyValues(['architecture', 'platform']);
  return { wasm: typeof instance.exports, platform: navigator.platform, hints, ua: navigator.userAgent,
           ratio: devicePixelRatio, width: innerWidth, touch: navigator.maxTouchPoints };
})();
</script>`;

let dir, site, server, browser;

// A web build in small: the app's files beside the build's own, and links that lead out.
before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-web-infra-'));
  site = path.join(dir, 'site');
  for (const sub of ['icons', 'lists', 'sub'])
    fs.mkdirSync(path.join(site, sub), { recursive: true });
  fs.writeFileSync(path.join(site, 'index.html'), kPage);
  // The smallest valid module: the magic number and the version.
  fs.writeFileSync(path.join(site, 'tiny.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  // A picture: compressed already, so sent as it is.
  fs.writeFileSync(path.join(site, 'icons', 'dot.png'), Buffer.alloc(300, 7));
  fs.writeFileSync(path.join(site, 'CMakeCache.txt'), 'outside');
  fs.writeFileSync(path.join(site, 'compile_commands.json'), '["outside"]');
  fs.writeFileSync(path.join(site, 'sub', 'tiny.wasm'), 'outside');
  fs.writeFileSync(path.join(dir, 'secret.txt'), 'outside');
  fs.writeFileSync(path.join(dir, 'secret.dl'), 'outside');
  fs.writeFileSync(path.join(dir, 'secret.js'), '"outside"');
  // Named as the app's files are, but leading out of the folder.
  fs.symlinkSync(path.join(dir, 'secret.dl'), path.join(site, 'lists', 'out.dl'));
  fs.symlinkSync('../secret.js', path.join(site, 'leak.js'));
  fs.symlinkSync(dir, path.join(site, 'include'));
  server = await serve(site);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

const kAgent = new http.Agent({ keepAlive: true, maxSockets: 64 });

// A request exactly as written: fetch would tidy the dots away before they reach the server.
// body is the text received, bytes the bytes as they came.
function raw_get(url, rel, { method = 'GET', headers = {}, host } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request(
      {
        host: '127.0.0.1',
        port: new URL(url).port,
        path: '/' + rel,
        method,
        headers,
        agent: kAgent,
        setHost: host === undefined,
      },
      (res) => {
        const parts = [];
        res.on('data', (d) => parts.push(d));
        res.on('end', () => {
          const bytes = Buffer.concat(parts);
          resolve({
            status: res.statusCode,
            type: res.headers['content-type'],
            encoding: res.headers['content-encoding'],
            headers: res.headers,
            bytes,
            body: bytes.toString(),
          });
        });
      }
    );
    if (host) req.setHeader('Host', host);
    req.on('error', reject);
    req.end();
  });
}

test("the server gives each of the app's files its type and nothing else of its folder or outside it", async () => {
  assert.match(server.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  const cases = [
    ['', 200, 'text/html; charset=utf-8'],
    ['index.html', 200, 'text/html; charset=utf-8'],
    ['tiny.wasm', 200, 'application/wasm'],
    ['icons/dot.png', 200, 'image/png'],
    ['index.html?v=2', 200, 'text/html; charset=utf-8'],
    ['missing.js', 404],
    ['icons/', 404],
    // The build's own files.
    ['CMakeCache.txt', 404],
    ['compile_commands.json', 404],
    ['sub/tiny.wasm', 404],
    // Links out of the folder, named as app files are or not.
    ['lists/out.dl', 404],
    ['leak.js', 404],
    ['include/secret.txt', 404],
    // Ways up and out, and names that end early.
    ['../secret.txt', 404],
    ['icons/..%2f..%2fsecret.txt', 404],
    ['%2e%2e/secret.txt', 404],
    ['..%5csecret.txt', 404],
    ['%00', 404],
    ['index.html%00', 404],
    ['tiny.wasm%00.png', 404],
    ['%E0%A4%A', 400],
    ['a'.repeat(20000), 431],
  ];
  for (const [rel, status, type] of cases) {
    const label = rel.slice(0, 40);
    const res = await raw_get(server.url, rel);
    assert.equal(res.status, status, label);
    if (type) assert.equal(res.type, type, label);
    assert.doesNotMatch(res.body, /outside/, label);
  }
  // None of them stopped it.
  assert.match((await raw_get(server.url, '')).body, /instantiateStreaming/);
});

test('the server answers GET and HEAD alone, and only to a Host of its own', async () => {
  const port = new URL(server.url).port;
  const page = fs.readFileSync(path.join(site, 'index.html'));
  const cases = [
    ['GET', undefined, 200],
    ['HEAD', undefined, 200],
    ['GET', `localhost:${port}`, 200],
    ['GET', `LocalHost:${port}`, 200],
    ['GET', `127.0.0.1:${port}`, 200],
    ['POST', undefined, 405],
    ['PUT', undefined, 405],
    ['DELETE', undefined, 405],
    ['TRACE', undefined, 405],
    ['PROPFIND', undefined, 405],
    ['OPTIONS', undefined, 405],
    ['GET', 'example.com', 403],
    ['GET', `example.com:${port}`, 403],
    ['GET', '127.0.0.1', 403],
    ['GET', `127.0.0.1:${Number(port) + 1}`, 403],
    ['GET', `127.0.0.1.example.com:${port}`, 403],
    // No Host at all: node's own parser refuses it before the server sees it.
    ['GET', '', [400, 403]],
  ];
  for (const [method, host, status] of cases) {
    const label = `${method} for ${host ?? 'its own host'}`;
    const res = await raw_get(server.url, 'index.html', { method, host });
    if (Array.isArray(status)) assert.ok(status.includes(res.status), `${label}: ${res.status}`);
    else assert.equal(res.status, status, label);
    if (status === 405) assert.equal(res.headers.allow, 'GET, HEAD', label);
    if (method === 'GET' && status === 200) assert.deepEqual(res.bytes, page, label);
    else assert.doesNotMatch(res.body, /instantiateStreaming/, label);
    if (method === 'HEAD') {
      assert.equal(res.bytes.length, 0, label);
      assert.equal(server.log.at(-1).bytes, 0, label);
      assert.equal(Number(res.headers['content-length']), page.length, label);
    }
  }
});

test('the server answers every one of a burst of 10,000 requests', async () => {
  const port = new URL(server.url).port;
  const burst = new http.Agent({ keepAlive: true, maxSockets: 64 });
  const asked = Array.from(
    { length: 10000 },
    (_, i) => ['tiny.wasm', 'index.html', `gone${i}.js`, '%00'][i % 4]
  );
  const from = server.log.length;
  const answers = await Promise.all(
    asked.map(
      (rel) =>
        new Promise((resolve, reject) => {
          http
            .get({ host: '127.0.0.1', port, path: '/' + rel, agent: burst }, (res) => {
              let bytes = 0;
              res.on('data', (d) => (bytes += d.length));
              res.on('end', () => resolve({ status: res.statusCode, bytes }));
            })
            .on('error', reject);
        })
    )
  );
  burst.destroy();
  const sizes = { 'tiny.wasm': 8, 'index.html': Buffer.byteLength(kPage) };
  answers.forEach((a, i) => {
    const rel = asked[i];
    assert.equal(a.status, rel in sizes ? 200 : 404, `${i}: ${rel}`);
    if (rel in sizes) assert.equal(a.bytes, sizes[rel], `${i}: ${rel}`);
  });
  assert.equal(server.log.length - from, asked.length);
  assert.equal((await raw_get(server.url, 'tiny.wasm')).status, 200);
});

test('told to, the server compresses text and wasm as the browser asks and counts the bytes it sent', async () => {
  const packed = await serve(site, { compress: true });
  try {
    const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, none: (b) => b };
    const cases = [
      ['', 'br, gzip', 'br'],
      ['', 'gzip, deflate', 'gzip'],
      ['', '', 'none'],
      ['tiny.wasm', 'gzip', 'gzip'],
      ['icons/dot.png', 'br, gzip', 'none'],
    ];
    for (const [rel, accept, want] of cases) {
      const label = `${rel || 'index'} for "${accept}"`;
      const res = await raw_get(packed.url, rel, { headers: { 'Accept-Encoding': accept } });
      assert.equal(res.status, 200, label);
      assert.equal(res.encoding ?? 'none', want, label);
      const file = fs.readFileSync(path.join(site, rel || 'index.html'));
      assert.deepEqual(decode[want](res.bytes), file, label);
      // The page is long enough to come out smaller; the 8 bytes of wasm are not.
      if (rel === '' && want !== 'none')
        assert.ok(
          res.bytes.length < file.length,
          `${label}: sent ${res.bytes.length} of ${file.length}`
        );
      assert.equal(packed.log.at(-1).bytes, res.bytes.length, label);
    }
    // Unless told, every file goes as it is.
    const plain = await raw_get(server.url, '', { headers: { 'Accept-Encoding': 'br, gzip' } });
    assert.equal(plain.encoding, undefined);
    assert.equal(server.log.at(-1).bytes, plain.bytes.length);
  } finally {
    await packed.close();
  }
});

test('each device tells the page its architecture, platform, size and touch', async () => {
  const expected = {
    desktop: { arch: 'x86', platform: 'Linux x86_64', mobile: /X11/, touch: 0 },
    phone390: { arch: 'arm', platform: 'Linux aarch64', mobile: /Android.*Mobile/, touch: 1 },
    phone360: { arch: 'arm', platform: 'Linux aarch64', mobile: /Android.*Mobile/, touch: 1 },
  };
  for (const [key, want] of Object.entries(expected)) {
    const device = kDevices[key];
    const page = await open_page(browser, device);
    await page.goto(server.url);
    const got = await page.evaluate(() => window.report);
    assert.equal(got.wasm, 'object', key);
    assert.equal(got.hints.architecture, want.arch, key);
    assert.equal(got.platform, want.platform, key);
    assert.match(got.ua, want.mobile, key);
    assert.equal(got.ratio, device.scale, key);
    assert.equal(got.width, device.width, key);
    assert.equal(got.touch > 0 ? 1 : 0, want.touch, key);
    await page.context().close();
  }
  assert.ok(server.log.some((r) => r.path === '/tiny.wasm'));
});
