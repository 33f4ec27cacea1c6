// The system's Chromium, headless, driven through playwright-core (which brings no browser of
// its own), and the devices the tests pretend to be.
//   const browser = await launch();
//   const page = await open_page(browser, kDevices.phone390);   // viewport, ratio, touch, ARM
//   ...
//   await browser.close();
// Or a browser with a profile on disk, as a phone's own browser has (a private window can
// install no web app): pages of it come from new_page, and close() removes the profile.
//   const context = await open_profile(kDevices.phone390);
//   const page = await new_page(context);
import fs from 'node:fs';
import os from 'node:os';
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
  throw new Error(
    `no Chromium on PATH (${kBrowserNames.join(', ')}); tools/install-deps test installs it`
  );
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

// Chromium's command line for a device of this pixel ratio. For a ratio other than 1 the
// browser's own screen is given the ratio as well: emulating it in a page alone leaves the
// canvas's device-pixel size (ResizeObserver's device-pixel-content-box) in CSS pixels, unlike a
// real phone.
function browser_args(scale) {
  const args = [...kQuietArgs];
  if (scale !== 1) args.push(`--force-device-scale-factor=${scale}`);
  // Chromium's sandbox refuses to start as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

/// Headless Chromium whose contexts have fresh profiles of their own in memory, private windows
/// (playwright makes and removes them). For a device of another pixel ratio than 1, launch one
/// browser per ratio (see browser_args).
export async function launch({ scale = 1 } = {}) {
  return chromium.launch({
    executablePath: find_chromium(),
    headless: true,
    args: browser_args(scale),
  });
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

/// The devices the tests play on: the game's own size on a desktop, two phones and a tablet.
export const kDevices = {
  desktop: { name: 'desktop', width: 540, height: 960, scale: 1, touch: false, identity: kX86 },
  desktop_arm: {
    name: 'desktop-arm',
    width: 540,
    height: 960,
    scale: 1,
    touch: false,
    identity: kArm,
  },
  phone390: {
    name: 'phone-390x844@3',
    width: 390,
    height: 844,
    scale: 3,
    touch: true,
    identity: kArm,
  },
  phone360: {
    name: 'phone-360x800@2',
    width: 360,
    height: 800,
    scale: 2,
    touch: true,
    identity: kArm,
  },
  tablet820: {
    name: 'tablet-820x1180@2',
    width: 820,
    height: 1180,
    scale: 2,
    touch: true,
    identity: kArm,
  },
};

/// The devices the phone tests play on.
export const kPhones = [kDevices.phone390, kDevices.phone360];

// A browser context's options for the device; downloads are kept.
function context_options(device) {
  return {
    viewport: { width: device.width, height: device.height },
    deviceScaleFactor: device.scale,
    hasTouch: device.touch,
    isMobile: device.touch,
    userAgent: device.identity.userAgent,
    acceptDownloads: true,
  };
}

// Every page of the context, those of the test and those the game opens, tells the device's
// identity; context.device is the device.
function dress(context, device) {
  context.device = device;
  context.identify = async (page) => {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setUserAgentOverride', device.identity);
    return cdp;
  };
  context.on('page', (p) => context.identify(p).catch(() => {}));
  return context;
}

/// A new page of a context from open_page or open_profile, telling the device's identity before
/// its first script runs; page.cdp is a DevTools session of it and page.console_log what it
/// writes to its console.
export async function new_page(context) {
  const page = await context.newPage();
  page.cdp = await context.identify(page);
  const log = [];
  page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`pageerror: ${e.name}: ${e.message}`));
  page.console_log = log;
  return page;
}

/// A page in a private context of its own that looks like the device.
export async function open_page(browser, device) {
  return new_page(dress(await browser.newContext(context_options(device)), device));
}

/// Headless Chromium as the device with a profile of its own on disk (context.profile), which
/// is not private and so can install a web app; `options` add to the context's. close() ends
/// the browser and removes the profile.
export async function open_profile(device, options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: find_chromium(),
    headless: true,
    args: browser_args(device.scale),
    ...context_options(device),
    ...options,
  });
  context.profile = profile;
  const close = context.close.bind(context);
  context.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return dress(context, device);
}
