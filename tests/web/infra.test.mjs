// The browser tests' own tools: the server hands out files as a browser needs them and nothing
// outside its folder, compressed as a web server would when told and with the bytes it sent
// counted, and the devices the tests pretend to be tell the page what they should.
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
  const { instance } = await WebAssembly.instantiateStreaming(fetch('sub/tiny.wasm'));
  const hints = await navigator.userAgentData.getHighEntropyValues(['architecture', 'platform']);
  return { wasm: typeof instance.exports, platform: navigator.platform, hints, ua: navigator.userAgent,
           ratio: devicePixelRatio, width: innerWidth, touch: navigator.maxTouchPoints };
})();
</script>`;

let dir, server, browser;

before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-web-infra-'));
  fs.mkdirSync(path.join(dir, 'site', 'sub'), { recursive: true });
  fs.writeFileSync(path.join(dir, 'site', 'index.html'), kPage);
  // The smallest valid module: the magic number and the version.
  fs.writeFileSync(
    path.join(dir, 'site', 'sub', 'tiny.wasm'),
    Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0])
  );
  // A picture: compressed already, so sent as it is.
  fs.writeFileSync(path.join(dir, 'site', 'sub', 'dot.png'), Buffer.alloc(300, 7));
  fs.writeFileSync(path.join(dir, 'secret.txt'), 'outside');
  server = await serve(path.join(dir, 'site'));
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

// A request exactly as written: fetch would tidy the dots away before they reach the server.
// body is the text received, bytes the bytes as they came.
function raw_get(url, rel, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = http.get(
      { host: '127.0.0.1', port: new URL(url).port, path: '/' + rel, headers },
      (res) => {
        const parts = [];
        res.on('data', (d) => parts.push(d));
        res.on('end', () => {
          const bytes = Buffer.concat(parts);
          resolve({
            status: res.statusCode,
            type: res.headers['content-type'],
            encoding: res.headers['content-encoding'],
            bytes,
            body: bytes.toString(),
          });
        });
      }
    );
    req.on('error', reject);
  });
}

test('the server gives each file its type, a folder its index, and nothing outside', async () => {
  assert.match(server.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  const cases = [
    ['', 200, 'text/html; charset=utf-8'],
    ['sub/', 404, 'text/plain'],
    ['sub/tiny.wasm', 200, 'application/wasm'],
    ['missing.js', 404, 'text/plain'],
    ['../secret.txt', 'refused'],
    ['sub/..%2f..%2fsecret.txt', 'refused'],
    ['%E0%A4%A', 400, undefined],
  ];
  for (const [rel, status, type] of cases) {
    const res = await raw_get(server.url, rel);
    if (status === 'refused') assert.ok([403, 404].includes(res.status), `${rel}: ${res.status}`);
    else assert.equal(res.status, status, rel);
    if (status !== 'refused') assert.equal(res.type, type, rel);
    assert.doesNotMatch(res.body, /outside/, rel);
  }
  assert.match((await raw_get(server.url, '')).body, /instantiateStreaming/);
});

test('told to, the server compresses text and wasm as the browser asks and counts the bytes it sent', async () => {
  const packed = await serve(path.join(dir, 'site'), { compress: true });
  try {
    const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, none: (b) => b };
    const cases = [
      ['', 'br, gzip', 'br'],
      ['', 'gzip, deflate', 'gzip'],
      ['', '', 'none'],
      ['sub/tiny.wasm', 'gzip', 'gzip'],
      ['sub/dot.png', 'br, gzip', 'none'],
    ];
    for (const [rel, accept, want] of cases) {
      const label = `${rel || 'index'} for "${accept}"`;
      const res = await raw_get(packed.url, rel, { 'Accept-Encoding': accept });
      assert.equal(res.status, 200, label);
      assert.equal(res.encoding ?? 'none', want, label);
      const file = fs.readFileSync(path.join(dir, 'site', rel || 'index.html'));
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
    const plain = await raw_get(server.url, '', { 'Accept-Encoding': 'br, gzip' });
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
  assert.ok(server.log.some((r) => r.path === '/sub/tiny.wasm'));
});
