// The browser's side of platform/web/page.h: each function hands one call to the page's glue
// (pre.js), which holds the canvases, the art, the sound and the listeners.
mergeInto(LibraryManager.library, {
  dressup_manifest_size: function () {
    return Module.dressupManifest.length;
  },
  dressup_manifest_copy: function (into) {
    HEAPU8.set(Module.dressupManifest, into);
    Module.dressupManifest = null;
  },
  dressup_log: function (text) {
    console.log(UTF8ToString(text));
  },
  dressup_fail: function (message) {
    dressupPage.fail(UTF8ToString(message));
  },
  dressup_wake: function (ms) {
    dressupPage.wake(ms);
  },
  dressup_request_frame: function () {
    dressupPage.frame();
  },
  dressup_set_title: function (name) {
    dressupPage.title(UTF8ToString(name));
  },
  dressup_set_cursor: function (hand) {
    dressupPage.canvas.style.cursor = hand ? 'pointer' : 'default';
  },
  dressup_arm_back: function () {
    dressupPage.armBack();
  },
  dressup_exit: function () {
    dressupPage.exit();
  },
  dressup_open_url: function (url) {
    dressupPage.openUrl(UTF8ToString(url));
  },
  dressup_save: function (bytes, size, name) {
    window.dressupSave(HEAPU8.slice(bytes, bytes + size), UTF8ToString(name));
  },
  dressup_load_music: function (file) {
    dressupPage.loadMusic(UTF8ToString(file));
  },
  dressup_play_music: function (id, file, startMs, loops) {
    dressupPage.playMusic(id, UTF8ToString(file), startMs, loops);
  },
  dressup_set_volume: function (id, volume) {
    dressupPage.setVolume(id, volume);
  },
  dressup_attach: function () {
    dressupPage.attach();
  },
  dressup_raster: function (handle, file, id, sx, sy, tx, ty, w, h) {
    dressupPage.raster(handle, UTF8ToString(file), UTF8ToString(id), sx, sy, tx, ty, w, h);
  },
  dressup_release: function (handle) {
    dressupPage.images.delete(handle);
  },
  dressup_tint: function (handle, source, r, g, b) {
    dressupPage.tint(handle, source, r, g, b);
  },
  dressup_read_pixels: function (source, rgba) {
    dressupPage.readPixels(source, rgba);
  },
  dressup_from_pixels: function (handle, rgba, w, h) {
    dressupPage.fromPixels(handle, rgba, w, h);
  },
  dressup_begin: function (target, w, h) {
    return dressupPage.begin(target, w, h);
  },
  dressup_fill: function (target, x, y, w, h, r, g, b) {
    const c = dressupPage.context(target);
    c.fillStyle = `rgb(${r},${g},${b})`;
    c.fillRect(x, y, w, h);
  },
  dressup_clip_rects: function (target, xywh, count) {
    const c = dressupPage.context(target);
    c.save();
    c.beginPath();
    for (let i = 0, at = xywh >> 2; i < count; i++, at += 4)
      c.rect(HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]);
    c.clip();
  },
  dressup_unclip: function (target) {
    dressupPage.context(target).restore();
  },
  dressup_draw: function (target, handle, x, y, alpha) {
    dressupPage.draw(target, handle, alpha, x, y);
  },
  dressup_draw_scaled: function (target, handle, x, y, w, h, alpha) {
    dressupPage.draw(target, handle, alpha, x, y, w, h);
  },
  dressup_composes_runs: function () {
    return window.dressup && window.dressup.stretchEach ? 0 : 1;
  },
  dressup_run_begin: function (w, h) {
    dressupPage.runBegin(w, h);
  },
  dressup_run_end: function (target, x, y, w, h) {
    dressupPage.runEnd(target, x, y, w, h);
  },
  dressup_shown: function (sharp, drawn) {
    dressupPage.shown();
    if (sharp) dressupPage.scratch = null;
    const hook = window.dressup;
    if (!hook) return;
    // The pixels each frame drew again, for the tests that bound them.
    hook.drawn = drawn;
    hook.drawnMost = Math.max(hook.drawnMost || 0, drawn);
    if (!sharp) hook.stretchedFrames = (hook.stretchedFrames || 0) + 1;
    if (!hook.ready) hook.firstFrameMs = performance.now();
    hook.ready = true;
    hook.sharp = !!sharp;
    hook.held = false;
    hook.frames++;
  },
  dressup_held: function () {
    if (window.dressup) window.dressup.held = true;
  },
  dressup_encode: function (target, quality, id) {
    dressupPage.encode(target, quality, id);
  },
  dressup_check_art: function (files) {
    dressupPage.checkArt(
      UTF8ToString(files)
        .split('\n')
        .filter((f) => f)
    );
  },
  dressup_has_drawing: function (file, id) {
    return dressupPage.hasDrawing(UTF8ToString(file), UTF8ToString(id));
  },
});
