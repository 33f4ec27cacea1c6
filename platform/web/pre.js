// The page's glue for the game: the canvas, the art and its rasters, the tune, the page's events.
// Only what needs the browser's APIs is here; the game, its loop and its painting are C++.
// library.js reaches it by this one global name.
/* exported dressupPage */
var dressupPage = {
  canvas: document.getElementById('game'),
  targets: new Map(), // 0: the screen; others: pictures being made
  images: new Map(), // rasters and their tinted copies, by handle
  lists: new Map(), // art file -> promise of its display lists
  art: null, // the promise that every art file is in (artIn)
  pool: null, // the painters
  timer: null,
  timerAt: Infinity,
  raf: 0,

  fail(message) {
    window.dressupFault(message);
  },

  // ---- The loop ----
  wake(ms) {
    const at = performance.now() + ms;
    if (this.timer !== null && this.timerAt <= at) return;
    clearTimeout(this.timer);
    this.timerAt = at;
    this.timer = setTimeout(() => {
      this.timer = null;
      this.timerAt = Infinity;
      Module._web_turn();
    }, ms);
  },
  frame() {
    if (!this.raf)
      this.raf = requestAnimationFrame(() => {
        this.raf = 0;
        Module._web_turn();
      });
  },

  // ---- Lifecycle ----
  title(name) {
    document.title = name;
    this.canvas.setAttribute('aria-label', name);
  },
  armBack() {
    if (history.state && history.state.dressup) return;
    history.pushState({ dressup: true }, '');
  },
  // A link opens in a new window that gets no handle on the game, once the browser lets it: a
  // link pressed by touch opens as the press lifts.
  openUrl(url) {
    window.dressupActivation().then((ok) => {
      if (this.ended) return;
      if (!ok) {
        console.warn('the link to ' + url + ' opens only from a press');
        return;
      }
      try {
        window.open(url, '_blank', 'noopener');
      } catch (e) {
        console.warn(e);
      }
    });
  },
  // Once the game has ended nothing of it runs: no listener, no turn, no sound. Where the browser
  // keeps the page (an installed app's first page has none before it to go back to, and may not
  // close itself), the page says so.
  exit() {
    this.ended = true;
    if (this.listening) this.listening.abort();
    if (this.observer) this.observer.disconnect();
    clearTimeout(this.timer);
    cancelAnimationFrame(this.raf);
    if (this.audio && this.audio.ctx) this.audio.ctx.close().catch(() => {});
    // A page may close only a window that a script opened; elsewhere it leaves for the page before.
    window.close();
    if (history.length > 1) history.back();
    setTimeout(() => {
      document.getElementById('ended').hidden = false;
    }, 500);
  },

  // ---- The page's events ----
  attach() {
    const canvas = this.canvas;
    this.listening = new AbortController();
    // (No object spread here: this emscripten's optimiser cannot read it.)
    const listen = (target, type, fn, options = {}) =>
      target.addEventListener(type, fn, Object.assign({ signal: this.listening.signal }, options));
    let active = null;
    const at = (e) => {
      const r = canvas.getBoundingClientRect();
      return [
        ((e.clientX - r.left) * this.width) / r.width,
        ((e.clientY - r.top) * this.height) / r.height,
      ];
    };
    // A press whose release the page never saw (it landed in another window, the one a link
    // opened) ends as cancelled when the page learns of it, so the next press counts.
    const lost = (e) => {
      if (active === null || (e && e.pointerId !== undefined && e.pointerId !== active)) return;
      active = null;
      Module._web_pointer(3, 0, 0, 0);
    };
    // More input already waits (a tap's release queued with its down): the frame is drawn with
    // it, or in a task after it, and shown at the same animation frame as it would have been.
    const scheduling = navigator.scheduling;
    const waiting = () =>
      scheduling && scheduling.isInputPending && scheduling.isInputPending() ? 1 : 0;
    listen(canvas, 'pointerdown', (e) => {
      e.preventDefault();
      this.unlockSound();
      if (!e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
      lost(); // a new primary pointer: the one before is up, wherever it went
      active = e.pointerId;
      try {
        canvas.setPointerCapture(e.pointerId);
      } catch (err) {}
      Module._web_pointer(1, ...at(e), waiting());
    });
    const end = (kind) => (e) => {
      this.unlockSound(); // a touch lets sound start only as it ends
      if (e.pointerId !== active) return;
      active = null;
      Module._web_pointer(kind, ...at(e), 0);
    };
    listen(canvas, 'pointerup', end(2));
    listen(canvas, 'pointercancel', end(3));
    listen(canvas, 'lostpointercapture', lost);
    listen(window, 'blur', () => lost());
    listen(canvas, 'pointermove', (e) => {
      if (e.pointerType === 'mouse' && active === null) Module._web_pointer(0, ...at(e), 0);
    });
    for (const type of [
      'contextmenu',
      'selectstart',
      'dragstart',
      'touchstart',
      'touchmove',
      'gesturestart',
    ])
      listen(canvas, type, (e) => e.preventDefault(), { passive: false });
    listen(window, 'keydown', () => this.unlockSound());
    // A lost context leaves the canvas blank; drawing resumes, whole, once it is restored.
    listen(canvas, 'contextlost', () => (this.kept = false));
    listen(canvas, 'contextrestored', () => Module._web_redraw());
    listen(document, 'visibilitychange', () => Module._web_visible(document.hidden ? 0 : 1));
    listen(window, 'popstate', () => {
      if (!(history.state && history.state.dressup) && !this.ended) Module._web_back();
    });
    // The canvas at the device's own pixels: exactly as the browser snaps them where it tells
    // them and they agree with the pixel ratio (emulated touch devices report CSS pixels there).
    const snap = (css, told) => {
      const guess = css * devicePixelRatio;
      return Math.max(
        1,
        Math.round(told !== undefined && Math.abs(told - guess) <= 1 ? told : guess)
      );
    };
    const observer = (this.observer = new ResizeObserver((entries) => {
      const e = entries[0],
        box = e.devicePixelContentBoxSize && e.devicePixelContentBoxSize[0];
      this.width = snap(e.contentRect.width, box && box.inlineSize);
      this.height = snap(e.contentRect.height, box && box.blockSize);
      Module._web_resize(this.width, this.height);
    }));
    try {
      observer.observe(canvas, { box: 'device-pixel-content-box' });
    } catch (err) {
      observer.observe(canvas);
    }
    if (document.hidden) Module._web_visible(0);
    if (window.dressup) window.dressup.redraw = () => Module._web_redraw();
    // The first frame is planned now, at the size the canvas has (as the observer snaps it where
    // the pixel ratio gives whole pixels): the observer's first answer comes only with the
    // page's next frame, and changes nothing where it agrees.
    const r = canvas.getBoundingClientRect();
    if (r.width > 0 && r.height > 0) {
      this.width = snap(r.width);
      this.height = snap(r.height);
      Module._web_resize(this.width, this.height);
    }
  },

  // ---- Sound: the browser lets it start only after a touch or a key ----
  // Making the sound's context takes the page's thread some 50 ms on a first visit (3 ms on a
  // later launch, where it came before the first frame: the page is idle for a moment while the
  // first rasters are painted), so it is made once the page is idle after the first frame (or
  // at the first touch, if that comes sooner; made once the art was in as well, it lengthened
  // the long tasks Lighthouse counts), and the tune is fetched and decoded after it and after
  // the art: on a slow first visit the tune's half megabyte would share the network with the
  // lists the title waits for, and no tune is heard before a touch anyway. Until then the
  // channels only keep their volumes.
  loadMusic(file) {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    if (!this.audio) {
      const a = (this.audio = { ctx: null, buffers: new Map(), channels: new Map() });
      a.make = () => {
        if (a.ctx || this.ended) return;
        a.ctx = new Context();
        a.ctx.addEventListener('statechange', () => this.startSound());
        a.made();
      };
      a.ready = new Promise((ok) => (a.made = ok));
      const idle = window.requestIdleCallback || ((fn) => setTimeout(fn, 500));
      this.firstFrame.then(() => idle(a.make, { timeout: 2000 }));
    }
    const a = this.audio;
    if (a.buffers.has(file)) return;
    const source = this.playable(file);
    const what = 'the tune (' + source + ')';
    // The game plays on without its tune: a fault of it is a notice, and the tune stays silent.
    a.buffers.set(
      file,
      Promise.all([a.ready, this.artIn()])
        .then(() => window.dressupFetch(source, what))
        .then((bytes) => {
          const cut = this.cutShort(bytes);
          if (cut) window.dressupNotice('The game could not load ' + what + ': ' + cut + '.');
          return a.ctx.decodeAudioData(bytes.buffer).catch(() => {
            throw new Error('The game could not load ' + what + ': it cannot be decoded.');
          });
        })
        .catch((e) => {
          window.dressupNotice(e.message);
          return null;
        })
    );
  },
  // Why a tune's bytes are cut short (a cut-off file decodes and plays as far as it goes, then
  // ends early without a word), or null.
  cutShort(bytes) {
    const p = Module._malloc(Math.max(1, bytes.length));
    HEAPU8.set(bytes, p);
    const why = Module._web_tune_cut_short(p, bytes.length);
    Module._free(p);
    return why ? 'it is cut short (' + UTF8ToString(why) + ')' : null;
  },
  // The tune in the first of its formats that this browser plays: Safari on the iPhone plays no
  // Ogg Vorbis, so the tune also ships as MP3 beside it.
  playable(file) {
    const probe = document.createElement('audio');
    const base = file.replace(/\.[^./]*$/, '');
    // No destructuring here: this emscripten's minifier garbles it in a for-of head.
    const kinds = [
      ['.ogg', 'audio/ogg; codecs="vorbis"'],
      ['.mp3', 'audio/mpeg'],
    ];
    for (let i = 0; i < kinds.length; i++)
      if (probe.canPlayType(kinds[i][1])) return base + kinds[i][0];
    return file;
  },
  unlockSound() {
    if (!this.audio) return;
    this.audio.make();
    if (this.audio.ctx.state !== 'running') this.audio.ctx.resume().then(() => this.startSound());
  },
  playMusic(id, file, startMs, loops) {
    if (!this.audio) return;
    this.audio.channels.set(id, { gain: null, volume: 1, file, startMs, loops, source: null });
    this.startSound();
  },
  setVolume(id, volume) {
    const ch = this.audio && this.audio.channels.get(id);
    if (!ch) return;
    ch.volume = volume;
    if (ch.gain) ch.gain.gain.value = volume;
  },
  startSound() {
    const a = this.audio;
    if (!a || !a.ctx) return;
    for (const ch of a.channels.values()) {
      if (ch.gain) continue;
      ch.gain = a.ctx.createGain();
      ch.gain.gain.value = ch.volume;
      ch.gain.connect(a.ctx.destination);
    }
    if (a.ctx.state !== 'running') return;
    for (const ch of a.channels.values()) {
      if (ch.source) continue;
      ch.source = 'starting';
      a.buffers.get(ch.file).then(
        (buffer) => {
          if (!buffer) return;
          const src = a.ctx.createBufferSource();
          src.buffer = buffer;
          src.loop = true;
          src.connect(ch.gain);
          const offset = Math.min(ch.startMs / 1000, buffer.duration);
          src.start(0, offset);
          if (ch.loops > 0) src.stop(a.ctx.currentTime + ch.loops * buffer.duration - offset);
          ch.source = src;
        },
        () => {}
      );
    }
  },

  // ---- Art: the display lists fetched in bundles, its rasters painted by the painters ----
  // The loader starts the painters while the game's code is made ready (dressupLists.started);
  // the game takes them over here.
  painters() {
    if (!this.pool) {
      this.pool = dressupLists.started || new dressupLists.Pool('painter.js');
      this.pool.done = (handle, image, error) => {
        if (error) {
          console.error(error);
          Module._web_raster_done(handle, 0);
          return;
        }
        this.images.set(handle, image);
        Module._web_raster_done(handle, 1);
      };
      if (window.dressup) window.dressup.painters = this.pool;
    }
    return this.pool;
  },
  // An art file's lists; a bundle that cannot be had is named on the page.
  list(file) {
    if (!this.lists.has(file))
      this.lists.set(
        file,
        this.painters()
          .list(file)
          .catch((e) => {
            this.fail(e.message);
            throw e;
          })
      );
    return this.lists.get(file);
  },
  raster(handle, file, id, sx, sy, tx, ty, w, h) {
    this.list(file).catch(() => {});
    this.painters().raster({ handle, file, id, sx, sy, tx, ty, w, h });
  },
  checkArt(files) {
    Promise.allSettled(
      files.map((f) =>
        this.list(f).then((list) => {
          this.loaded.set(f, list);
        })
      )
    ).then(() => {
      this.artIn();
      this.artArrived();
      Module._web_art_checked();
    });
  },
  // Resolves once every art file is in or has said why it is not.
  artIn() {
    if (!this.art) this.art = new Promise((ok) => (this.artArrived = ok));
    return this.art;
  },
  loaded: new Map(),
  hasDrawing(file, id) {
    const list = this.loaded.get(file);
    return list ? (list.has(id) ? 1 : 0) : -1;
  },

  // ---- Canvases ----
  canvasOf(w, h) {
    return dressupLists.canvasOf(w, h);
  },
  // Whether the screen's canvas still holds the last frame painted into it: not once it is
  // resized (which clears it), nor once its context is lost.
  kept: false,
  begin(target, w, h) {
    if (target === 0) {
      let kept = this.kept;
      if (this.canvas.width !== w || this.canvas.height !== h) {
        this.canvas.width = w;
        this.canvas.height = h;
        kept = false;
      }
      if (!this.targets.has(0)) this.targets.set(0, this.canvas.getContext('2d', { alpha: false }));
      this.kept = true;
      this.runs = 0;
      return kept ? 1 : 0;
    }
    this.targets.set(target, this.canvasOf(w, h).getContext('2d'));
    return 0;
  },

  context(target) {
    return this.targets.get(target);
  },
  // A raster at (x, y), or stretched over (x, y, w, h).
  draw(target, handle, alpha, ...at) {
    const c = this.targets.get(target),
      image = this.images.get(handle);
    if (!image) return;
    c.globalAlpha = alpha;
    c.drawImage(image, ...at);
    c.globalAlpha = 1;
  },
  // The canvases where runs of layers that one zoom stretches alike are composed before each is
  // stretched once: one for each run of a frame, since a canvas drawn from and then drawn into
  // again is first copied whole by the browser (some 4 ms a run on the phone). Kept while frames
  // are stretched, let go with the first sharp one. The test hook's stretchEach asks for each
  // layer stretched on its own, to compare the two.
  scratches: [],
  runs: 0, // of the frame being drawn
  runBegin(w, h) {
    let s = this.scratches[this.runs];
    if (!s || s.width < w || s.height < h)
      s = this.scratches[this.runs] = this.canvasOf(
        Math.max(w, s ? s.width : 0),
        Math.max(h, s ? s.height : 0)
      );
    else s.getContext('2d').clearRect(0, 0, w, h);
    this.targets.set(-1, s.getContext('2d'));
    this.run = [w, h, s];
    this.runs++;
  },
  runEnd(target, x, y, w, h) {
    this.targets.get(target).drawImage(this.run[2], 0, 0, this.run[0], this.run[1], x, y, w, h);
  },
  tint(handle, source, r, g, b) {
    const src = this.images.get(source),
      c = this.canvasOf(src.width, src.height),
      x = c.getContext('2d');
    x.drawImage(src, 0, 0);
    x.globalCompositeOperation = 'source-in';
    x.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
    x.fillRect(0, 0, src.width, src.height);
    this.images.set(handle, c);
  },
  readPixels(source, rgba) {
    const src = this.images.get(source),
      c = this.canvasOf(src.width, src.height);
    const x = c.getContext('2d', { willReadFrequently: true });
    x.drawImage(src, 0, 0);
    HEAPU8.set(x.getImageData(0, 0, src.width, src.height).data, rgba);
  },
  fromPixels(handle, rgba, w, h) {
    const c = this.canvasOf(w, h);
    c.getContext('2d').putImageData(
      new ImageData(new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + w * h * 4).buffer), w, h),
      0,
      0
    );
    this.images.set(handle, c);
  },
  encode(target, quality, id) {
    const canvas = this.targets.get(target).canvas;
    this.targets.delete(target);
    const blob = canvas.convertToBlob
      ? canvas.convertToBlob({ type: 'image/jpeg', quality: quality / 100 })
      : new Promise((ok) => canvas.toBlob(ok, 'image/jpeg', quality / 100));
    blob
      .then((b) => b.arrayBuffer())
      .then(
        (buffer) => {
          const bytes = new Uint8Array(buffer),
            p = Module._malloc(bytes.length);
          HEAPU8.set(bytes, p);
          Module._web_encoded(id, p, bytes.length);
        },
        (e) => {
          console.error('the picture could not be encoded', e);
          Module._web_encoded(id, 0, 0);
        }
      );
  },
};
// Resolves once the game's first frame is on the canvas (dressupPage.shown() says so).
dressupPage.firstFrame = new Promise((ok) => (dressupPage.shown = ok));
