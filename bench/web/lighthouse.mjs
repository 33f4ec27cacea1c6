// Lighthouse's audit of the served web game in the system's Chromium (its default phone with a
// slow network and CPU): prints the performance, accessibility and best-practice scores and
// every audit that did not pass. Usage: node bench/web/lighthouse.mjs [build/web] [--json out]
import lighthouse from 'lighthouse';
import * as chromeLauncher from 'chrome-launcher';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { find_chromium } from '../../tests/web/browser.mjs';
import { serve } from '../../tests/web/server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const json_at = args.indexOf('--json');
const json_out = json_at >= 0 ? args.splice(json_at, 2)[1] : null;
const dir = path.resolve(args[0] || path.join(here, '../../build/web'));

const srv = await serve(dir, { compress: true });
const chrome = await chromeLauncher.launch({
  chromePath: find_chromium(),
  chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu'],
});
try {
  const result = await lighthouse(srv.url, {
    port: chrome.port,
    output: 'json',
    logLevel: 'error',
    onlyCategories: ['performance', 'accessibility', 'best-practices'],
  });
  const lhr = result.lhr;
  for (const [id, c] of Object.entries(lhr.categories)) {
    console.log(`${id}: ${Math.round(c.score * 100)}`);
  }
  for (const c of Object.values(lhr.categories)) {
    for (const ref of c.auditRefs) {
      const a = lhr.audits[ref.id];
      if (a.score !== null && a.score < 0.9 && a.scoreDisplayMode !== 'informative') {
        console.log(`  not passed (${c.id}): ${a.id} ${a.displayValue || ''} - ${a.title}`);
      }
    }
  }
  for (const id of [
    'first-contentful-paint',
    'largest-contentful-paint',
    'total-blocking-time',
    'speed-index',
    'interactive',
    'total-byte-weight',
  ]) {
    const a = lhr.audits[id];
    if (a)
      console.log(
        `  ${id}: ${a.displayValue}${id === 'total-blocking-time' ? ' (aim under 300 ms)' : ''}`
      );
  }
  if (json_out) fs.writeFileSync(json_out, result.report);
} finally {
  await chrome.kill();
  await srv.close();
}
