// Paints the game's drawings from their display lists (made from the art when the game is built,
// see lists/format.mjs): nothing but fills of Path2D, the clip paths already worked into them.
// The same code runs in the page's workers, which hand back ImageBitmaps, and on the page itself
// where a browser has no canvas in its workers.
'use strict';

var dressupLists = (() => {
  const kVerbs = ['M', 'L', 'Q', 'C', 'Z'];
  const kPoints = [1, 1, 2, 3, 0];

  class Reader {
    constructor(bytes, at, end) {
      this.b = bytes;
      this.at = at;
      this.end = end;
    }
    byte() {
      if (this.at >= this.end) throw new Error('it ends too soon');
      return this.b[this.at++];
    }
    varint() {
      let v = 0,
        scale = 1,
        c;
      do {
        c = this.byte();
        v += (c & 0x7f) * scale;
        scale *= 128;
      } while (c & 0x80);
      return v;
    }
    zigzag() {
      const v = this.varint();
      return v % 2 ? -(v + 1) / 2 : v / 2;
    }
  }

  const colour = (r, g, b, a) => `rgba(${r},${g},${b},${a / 255})`;

  // Lists and bundles both open with a four-byte tag that says which they are.
  function expectTag(r, bytes, tag, what) {
    if (bytes.length < 4 || String.fromCharCode(r.byte(), r.byte(), r.byte(), r.byte()) !== tag)
      throw new Error(`it is not ${what}`);
  }

  // The table of contents of a list or a bundle: each part's name and its size in bytes, the
  // parts following the table in its order.
  function readSizes(r, bytes) {
    const count = r.varint(),
      sizes = [];
    const text = new TextDecoder();
    for (let k = 0; k < count; k++) {
      const n = r.varint();
      if (r.at + n > bytes.length) throw new Error('it ends too soon');
      const name = text.decode(bytes.subarray(r.at, r.at + n));
      r.at += n;
      sizes.push([name, r.varint()]);
    }
    return sizes;
  }

  // One art file's lists: the index is read at once, a drawing when it is first painted.
  class ListFile {
    constructor(name, bytes) {
      this.name = name;
      this.bytes = bytes;
      this.ranges = new Map(); // id -> [start, end] of its body
      this.decoded = new Map(); // id -> its fills, once painted
      const r = new Reader(bytes, 0, bytes.length);
      expectTag(r, bytes, 'DLS1', 'a display list');
      this.steps = r.varint();
      const sizes = readSizes(r, bytes);
      let at = r.at;
      for (const [id, size] of sizes) {
        this.ranges.set(id, [at, at + size]);
        at += size;
      }
      if (at !== bytes.length) throw new Error('its drawings do not add up to its size');
    }
    has(id) {
      return this.ranges.has(id);
    }
    // The bytes of a drawing's list: about how many points its paths have.
    size(id) {
      const range = this.ranges.get(id);
      return range ? range[1] - range[0] : 0;
    }
    fills(id) {
      let fills = this.decoded.get(id);
      if (fills) return fills;
      const range = this.ranges.get(id);
      if (!range) throw new Error(`it has no drawing '${id}'`);
      fills = decode(new Reader(this.bytes, range[0], range[1]), this.steps);
      this.decoded.set(id, fills);
      return fills;
    }
  }

  function decode(r, steps) {
    const fills = [];
    let x = 0,
      y = 0;
    const point = () => {
      x += r.zigzag();
      y += r.zigzag();
      return [x / steps, y / steps];
    };
    for (let n = r.varint(); n > 0; n--) {
      const flags = r.byte(),
        fill = { rule: flags & 1 ? 'evenodd' : 'nonzero' };
      if (flags & 2) {
        const ends = [r.zigzag(), r.zigzag(), r.zigzag(), r.zigzag()].map((v) => v / steps);
        const stops = [];
        for (let k = r.varint(); k > 0; k--)
          stops.push([r.varint() / 65535, colour(r.byte(), r.byte(), r.byte(), r.byte())]);
        fill.linear = { ends, stops };
      } else fill.style = colour(r.byte(), r.byte(), r.byte(), r.byte());
      const verbs = [];
      for (let k = r.varint(); k > 0; k--) {
        const v = r.byte();
        if (v >= kVerbs.length) throw new Error('it holds a path verb it cannot have');
        verbs.push(v);
      }
      const path = new Path2D();
      for (const v of verbs) {
        if (v === 4) {
          path.closePath();
          continue;
        }
        const p = [];
        for (let k = 0; k < kPoints[v]; k++) p.push(...point());
        if (v === 0) path.moveTo(p[0], p[1]);
        else if (v === 1) path.lineTo(p[0], p[1]);
        else if (v === 2) path.quadraticCurveTo(p[0], p[1], p[2], p[3]);
        else path.bezierCurveTo(p[0], p[1], p[2], p[3], p[4], p[5]);
      }
      fill.path = path;
      fills.push(fill);
    }
    if (r.at !== r.end) throw new Error('a drawing holds more than its fills');
    return fills;
  }

  /// The list files of a bundle (lists/format.mjs), by art file.
  function readBundle(bytes) {
    const r = new Reader(bytes, 0, bytes.length);
    expectTag(r, bytes, 'DLB1', 'a bundle of display lists');
    const sizes = readSizes(r, bytes);
    const files = new Map();
    let at = r.at;
    for (const [file, size] of sizes) {
      if (at + size > bytes.length) throw new Error('its files do not add up to its size');
      try {
        files.set(file, new ListFile(file, bytes.subarray(at, at + size)));
      } catch (e) {
        throw new Error(`the list of ${file} in it: ${e.message}`);
      }
      at += size;
    }
    if (at !== bytes.length) throw new Error('its files do not add up to its size');
    return files;
  }

  function canvasOf(w, h) {
    if (typeof OffscreenCanvas !== 'undefined') return new OffscreenCanvas(w, h);
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    return c;
  }

  /// A w x h canvas with the drawing painted on it at scale (sx, sy), its origin at (tx, ty).
  function paint(file, id, sx, sy, tx, ty, w, h) {
    const fills = file.fills(id);
    const canvas = canvasOf(w, h),
      c = canvas.getContext('2d');
    c.setTransform(sx, 0, 0, sy, tx, ty);
    for (const f of fills) {
      if (f.linear) {
        const e = f.linear.ends,
          g = c.createLinearGradient(e[0], e[1], e[2], e[3]);
        for (const [offset, style] of f.linear.stops) g.addColorStop(offset, style);
        c.fillStyle = g;
      } else c.fillStyle = f.style;
      c.fill(f.path, f.rule);
    }
    return canvas;
  }

  return { ListFile, readBundle, paint, canvasOf };
})();

// On the page: rasters painted by a pool of workers, or on the page itself where workers have no
// canvas. done(handle, image, error) gets each raster, or why it could not be made; every raster
// asked for is answered. A worker that fails, or goes quiet for kQuietMs while it has work, is
// replaced and its rasters are asked for again, a few times at most.
//
// The lists come in two bundles: the start one, which the first frame waits for, and the rest,
// asked for once a drawing needs it (the game asks for every art file after its first frame).
// Each worker is given every bundle as it arrives, so none has to wait for one when a raster
// comes; the rasters asked for together are handed on together (handOn).
dressupLists.Pool = class {
  constructor(script, done, size) {
    this.script = script;
    this.done = done;
    this.bundles = new Map(); // bundle -> the promise of its being read
    this.files = new Map(); // art file -> ListFile, once its bundle is in
    this.given = []; // the bundles' bytes, in the order the workers were given them
    this.workers = [];
    this.held = []; // answers not yet handed on
    this.asked = []; // rasters not yet handed on
    this.holding = null;
    this.replaced = 0;
    this.local = !dressupLists.Pool.workersPaint(); // the page paints, the workers cannot
    // The figures' slowed phone (bench/web/frames.mjs): Chromium cannot slow workers, so they
    // slow themselves by this factor.
    this.slowdown = globalThis.dressupPainterSlowdown || 1;
    if (this.local) return;
    const cores = (typeof navigator !== 'undefined' && navigator.hardwareConcurrency) || 2;
    const n = size || Math.min(4, Math.max(2, cores - 1)); // one core for the page and the game
    for (let k = 0; k < n; k++) this.workers.push(this.start());
    // The start bundle, fetched early, is read and handed to the workers as it comes, while the
    // game is still being built: the first frame's rasters then find every painter ready.
    const early = dressupLists.Pool.early;
    if (early) this.bundle(early.name).catch(() => {}); // its fault is told when a raster needs it
  }

  // Whether a worker can paint on a canvas of its own and hand it back as a bitmap.
  static workersPaint() {
    try {
      return (
        typeof Worker !== 'undefined' &&
        typeof OffscreenCanvas !== 'undefined' &&
        !!new OffscreenCanvas(1, 1).getContext('2d') &&
        'transferToImageBitmap' in OffscreenCanvas.prototype
      );
    } catch (e) {
      return false;
    }
  }

  start() {
    const w = { worker: new Worker(this.script), pending: new Map(), load: 0, heard: 0 };
    if (this.slowdown !== 1) w.worker.postMessage({ type: 'slowdown', factor: this.slowdown });
    for (const bytes of this.given) w.worker.postMessage({ type: 'lists', bytes });
    w.worker.onmessage = (e) => {
      const m = e.data;
      w.heard = performance.now();
      const req = w.pending.get(m.handle);
      if (!req) return;
      w.pending.delete(m.handle);
      w.load -= this.cost(req);
      if (m.error) this.answer(m.handle, null, `${req.file}: drawing '${req.id}': ${m.error}`);
      else this.answer(m.handle, m.bitmap, null);
    };
    w.worker.onerror = (e) => {
      if (e.preventDefault) e.preventDefault();
      console.warn('a painter failed and is replaced:', e.message);
      this.replace(w);
    };
    w.worker.onmessageerror = () => this.replace(w);
    return w;
  }

  /// The promise of an art file's lists (a ListFile), or of the message that names the bundle
  /// that could not be had.
  list(file) {
    const known = this.files.get(file);
    if (known) return Promise.resolve(known);
    const [first, rest] = dressupLists.Pool.kBundles;
    const found = () => {
      const l = this.files.get(file);
      if (!l)
        throw new Error(
          `The game could not find the display list of ${file} in ${first} or ${rest}.`
        );
      return l;
    };
    return this.bundle(first).then(() =>
      this.files.has(file) ? found() : this.bundle(rest).then(found)
    );
  }

  bundle(name) {
    let read = this.bundles.get(name);
    if (!read) {
      const early = dressupLists.Pool.early;
      const bytes = early && early.name === name ? early.bytes : null;
      read = (bytes || globalThis.dressupFetch(name, 'the display lists ' + name)).then((bytes) => {
        let files;
        try {
          files = dressupLists.readBundle(bytes);
        } catch (e) {
          throw new Error(`The game could not read the display lists ${name}: ${e.message}.`);
        }
        // The workers have the bundle before any raster of it is asked of them.
        this.given.push(bytes);
        for (const w of this.workers) w.worker.postMessage({ type: 'lists', bytes });
        for (const [file, list] of files) this.files.set(file, list);
      });
      this.bundles.set(name, read);
    }
    return read;
  }

  // What a raster costs a painter, about, in pixels' worth: a new canvas and its bitmap are
  // paid by the pixel, reading the drawing and building its paths by the byte of its list, and
  // each raster has a price of its own besides. Fitted to the painters' times for the rasters of
  // 20 shuffles at 1080x1920 (bench/web/frames.mjs): by pixels alone it told a raster's time
  // half as well, and a painter given two costly drawings was the last by milliseconds.
  cost(req) {
    if (req.cost === undefined) {
      const list = this.files.get(req.file);
      req.cost = req.w * req.h + 50 * (list ? list.size(req.id) : 0) + 18000;
    }
    return req.cost;
  }

  raster(req) {
    if (!this.files.has(req.file)) {
      this.list(req.file).then(
        () => this.raster(req),
        (e) => this.done(req.handle, null, e.message)
      );
      return;
    }
    req.tries = (req.tries || 0) + 1;
    if (this.local) {
      // Later, as a worker's answer would come: the game asks for a whole list at once.
      Promise.resolve().then(() => {
        let image = null,
          error = null;
        try {
          image = dressupLists.paint(
            this.files.get(req.file),
            req.id,
            req.sx,
            req.sy,
            req.tx,
            req.ty,
            req.w,
            req.h
          );
        } catch (e) {
          error = `${req.file}: drawing '${req.id}': ${e.message}`;
        }
        this.done(req.handle, image, error);
      });
      return;
    }
    this.asked.push(req);
    if (this.asked.length === 1) queueMicrotask(() => this.handOn());
  }

  // Hands on the rasters asked for in one go of the game's (a microtask after the first),
  // costliest first, each to the painter with the least work left: the painters then start
  // while the page's thread is still busy with the game's call and its frame, where a task of
  // its own came after them (a shuffle at 1080x1920 asked for its rasters 1.2 ms after the
  // press, and they were handed on at 8.7 ms).
  handOn() {
    const asked = this.asked.sort((a, b) => this.cost(b) - this.cost(a));
    this.asked = [];
    for (const req of asked) {
      let w = this.workers[0];
      for (const o of this.workers) if (o.load < w.load) w = o;
      if (w.pending.size === 0) w.heard = performance.now();
      w.pending.set(req.handle, req);
      w.load += this.cost(req);
      w.worker.postMessage({
        type: 'raster',
        handle: req.handle,
        file: req.file,
        id: req.id,
        sx: req.sx,
        sy: req.sy,
        tx: req.tx,
        ty: req.ty,
        w: req.w,
        h: req.h,
        cost: this.cost(req),
      });
    }
    this.watch();
  }

  // The answers of rasters asked for together are handed on together, once no painter has
  // work left or kHoldMs after the first of them: every frame the page draws meanwhile would
  // show a figure half sharp, and slows the painters (Chromium's painting in workers waits
  // while the page's thread works).
  answer(handle, image, error) {
    this.held.push([handle, image, error]);
    if (this.workers.every((w) => w.pending.size === 0)) this.flush();
    else if (this.holding === null)
      this.holding = setTimeout(() => this.flush(), dressupLists.Pool.kHoldMs);
  }

  flush() {
    clearTimeout(this.holding);
    this.holding = null;
    const held = this.held;
    this.held = [];
    for (const [handle, image, error] of held) this.done(handle, image, error);
  }

  replace(w) {
    const at = this.workers.indexOf(w);
    if (at < 0) return;
    w.worker.terminate();
    this.workers[at] = this.start();
    this.replaced++;
    for (const req of w.pending.values()) {
      if (req.tries >= dressupLists.Pool.kTries)
        this.done(
          req.handle,
          null,
          `${req.file}: drawing '${req.id}': its painter was lost ${req.tries} times`
        );
      else this.raster(req);
    }
  }

  // Looks for quiet workers while any has work, and not at all otherwise.
  watch() {
    if (this.timer) return;
    this.timer = setInterval(() => {
      const now = performance.now();
      let busy = false;
      for (const w of this.workers.slice()) {
        if (w.pending.size === 0) continue;
        if (now - w.heard > dressupLists.Pool.kQuietMs) {
          console.warn('a painter went quiet and is replaced');
          this.replace(w);
        }
        busy = true;
      }
      if (!busy) {
        clearInterval(this.timer);
        this.timer = null;
      }
    }, dressupLists.Pool.kQuietMs / 4);
  }
};
dressupLists.Pool.kBundles = ['lists/start.dl', 'lists/rest.dl'];
// The page asks for the start bundle as soon as this script is in, beside the game's code.
if (typeof window !== 'undefined' && window.dressupFetch) {
  const name = dressupLists.Pool.kBundles[0];
  const bytes = window.dressupFetch(name, 'the display lists ' + name);
  bytes.catch(() => {}); // its fault is the pool's to tell, when it reads the bundle
  dressupLists.Pool.early = { name, bytes };
}
// Far beyond one raster's time on a slow phone (a whole-screen one takes some 200 ms there).
dressupLists.Pool.kQuietMs = 3000;
dressupLists.Pool.kTries = 3;
dressupLists.Pool.kHoldMs = 100;

// In a worker: the page sends the bundles of lists it has fetched and asks for rasters; each
// comes back as an ImageBitmap, or as the reason it could not be made. The costliest raster
// asked for is painted first.
if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope) {
  const files = new Map();
  const asked = [];
  let slowdown = 1;
  // A turn of its own for each raster, so that what the page sends meanwhile is read first.
  const turn = new MessageChannel();
  let turning = false;
  const next = () => {
    if (!turning && asked.length) {
      turning = true;
      turn.port2.postMessage(0);
    }
  };
  const slowed = (t0) => {
    if (slowdown === 1) return;
    const until = performance.now() + (performance.now() - t0) * (slowdown - 1);
    while (performance.now() < until);
  };
  turn.port1.onmessage = () => {
    turning = false;
    let at = 0;
    for (let k = 1; k < asked.length; k++) if (asked[k].cost > asked[at].cost) at = k;
    const m = asked.splice(at, 1)[0];
    const t0 = performance.now();
    // When each step of the raster ended, for the figures (bench/web/frames.mjs): the drawing
    // read, its fills painted (the canvas gets its memory at the first), the bitmap made.
    const steps = [];
    let bitmap = null,
      error = null;
    try {
      const file = files.get(m.file);
      if (!file) throw new Error('its display list was never sent');
      file.fills(m.id);
      steps.push(performance.now());
      const canvas = dressupLists.paint(file, m.id, m.sx, m.sy, m.tx, m.ty, m.w, m.h);
      steps.push(performance.now());
      bitmap = canvas.transferToImageBitmap();
      steps.push(performance.now());
    } catch (err) {
      error = String((err && err.message) || err);
    }
    slowed(t0);
    const clock = (t) => performance.timeOrigin + t;
    self.postMessage(
      {
        type: 'raster',
        handle: m.handle,
        bitmap,
        error,
        ms: performance.now() - t0,
        at: [m.got, t0, ...steps].map(clock),
      },
      bitmap ? [bitmap] : []
    );
    next();
  };
  self.onmessage = (e) => {
    const m = e.data;
    switch (m.type) {
      case 'slowdown':
        slowdown = m.factor;
        break;
      case 'lists': {
        const t0 = performance.now();
        for (const [file, list] of dressupLists.readBundle(m.bytes)) files.set(file, list);
        slowed(t0);
        break;
      }
      case 'raster':
        m.got = performance.now();
        asked.push(m);
        next();
        break;
      default:
        throw new Error(`a painter got a message it does not know: ${m.type}`);
    }
  };
}
