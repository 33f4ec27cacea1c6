// Debian's Chromium, headless, driven by playwright-core, in the phone viewports the game is
// made for, with the device reporting an ARM processor as a phone does.
import {createRequire} from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../../platform/web/pwa/package.json'));
const {chromium} = require('playwright-core');

export const kPhones = {
  large: {width: 390, height: 844, scale: 3},
  small: {width: 360, height: 800, scale: 2},
};

const kArmAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 ' +
    '(KHTML, like Gecko) Chrome/156.0.0.0 Mobile Safari/537.36';

/// A touch phone in Debian's headless Chromium: viewport in CSS pixels at its pixel ratio, an
/// Android user agent on an ARM processor. A profile of its own on disk, as a phone's browser has:
/// a private window can install nothing. close() ends the browser and removes the profile.
export async function phone(which = 'large', options = {}) {
  const p = kPhones[which];
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-phone-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox'],
    viewport: {width: p.width, height: p.height},
    deviceScaleFactor: p.scale,
    isMobile: true,
    hasTouch: true,
    userAgent: kArmAgent,
    acceptDownloads: true,
    ...options,
  });
  context.profile = profile;
  const close = context.close.bind(context);
  context.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return context;
}

async function report_arm(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setUserAgentOverride', {
    userAgent: kArmAgent,
    platform: 'Linux armv8l',
    userAgentMetadata: {
      brands: [{brand: 'Chromium', version: '156'}], fullVersion: '156.0.0.0',
      platform: 'Android', platformVersion: '14', architecture: 'arm', model: 'Pixel 8',
      mobile: true, bitness: '64',
    },
  });
  return cdp;
}

/// Opens a page in `context` already reporting ARM before its first script runs.
export async function arm_page(context) {
  const page = await context.newPage();
  page.cdp = await report_arm(page);
  return page;
}
