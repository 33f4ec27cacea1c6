// The system's Chromium, headless, driven through playwright-core (which brings no browser of
// its own), and the devices the tests pretend to be.
//   const browser = await launch();
//   const page = await open_page(browser, kDevices.phone390);   // viewport, ratio, touch, ARM
//   ...
//   await browser.close();
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

// Where the browser is: DRESSUP_CHROMIUM, else the first of these on PATH.
const kBrowserNames = ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable'];

/// The Chromium to run; throws naming what was looked for.
export function find_chromium() {
  const set = process.env.DRESSUP_CHROMIUM;
  if (set) {
    if (!fs.existsSync(set)) throw new Error(`DRESSUP_CHROMIUM=${set} does not exist`);
    return set;
  }
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of kBrowserNames) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {}
    }
  }
  throw new Error(`no Chromium on PATH (${kBrowserNames.join(', ')}); tools/install-deps test installs it`);
}

// This machine's network is closed: without these Chromium keeps trying to reach its services.
const kQuietArgs = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/// Headless Chromium with a fresh profile of its own (playwright makes and removes it). For a
/// device of another pixel ratio than 1, launch one browser per ratio: emulating the ratio in
/// a page alone leaves the canvas's device-pixel size (ResizeObserver's device-pixel-content-box)
/// in CSS pixels, unlike a real phone, so the browser's own screen is given the ratio as well.
export async function launch({ scale = 1 } = {}) {
  const args = [...kQuietArgs];
  if (scale !== 1) args.push(`--force-device-scale-factor=${scale}`);
  // Chromium's sandbox refuses to start as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: find_chromium(), headless: true, args });
}

const kArmUserAgent =
  'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/156.0.0.0 Mobile Safari/537.36';
const kDesktopUserAgent =
  'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.0.0 Safari/537.36';

// What a device tells of itself: the user agent, navigator.platform and the client hints
// (navigator.userAgentData, with the architecture among its high-entropy values).
const kArm = {
  userAgent: kArmUserAgent,
  platform: 'Linux aarch64',
  userAgentMetadata: {
    platform: 'Android',
    platformVersion: '14.0.0',
    architecture: 'arm',
    bitness: '64',
    model: 'Pixel 8',
    mobile: true,
    brands: [{ brand: 'Chromium', version: '156' }],
  },
};
const kX86 = {
  userAgent: kDesktopUserAgent,
  platform: 'Linux x86_64',
  userAgentMetadata: {
    platform: 'Linux',
    platformVersion: '6.1.0',
    architecture: 'x86',
    bitness: '64',
    model: '',
    mobile: false,
    brands: [{ brand: 'Chromium', version: '156' }],
  },
};

/// The devices the tests play on: the game's own size on a desktop, and two phones.
export const kDevices = {
  desktop: { name: 'desktop', width: 540, height: 960, scale: 1, touch: false, identity: kX86 },
  desktop_arm: { name: 'desktop-arm', width: 540, height: 960, scale: 1, touch: false, identity: kArm },
  phone390: { name: 'phone-390x844@3', width: 390, height: 844, scale: 3, touch: true, identity: kArm },
  phone360: { name: 'phone-360x800@2', width: 360, height: 800, scale: 2, touch: true, identity: kArm },
};

/// A page in a context of its own that looks like the device; downloads are kept.
export async function open_page(browser, device) {
  const context = await browser.newContext({
    viewport: { width: device.width, height: device.height },
    deviceScaleFactor: device.scale,
    hasTouch: device.touch,
    isMobile: device.touch,
    userAgent: device.identity.userAgent,
    acceptDownloads: true,
  });
  // Every page of the context, the first and those the game opens, tells the same identity.
  const identify = async (page) => {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setUserAgentOverride', device.identity);
    return cdp;
  };
  context.on('page', (p) => identify(p).catch(() => {}));
  const page = await context.newPage();
  page.cdp = await identify(page);
  const log = [];
  page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`pageerror: ${e.message}`));
  page.console_log = log;
  return page;
}
