// Starts the game in the page: finds what the device is, fetches the game's code and the files it
// needs first, and shows one clear message if any of them cannot be had.
//
// The test hook window.dressup: ready (the first frame is on the canvas), firstFrameMs (when it
// was drawn, in ms of performance.now()), frames (how many frames were drawn), sharp (whether
// the last frame drew every drawing from its own raster, none stretched), held (a newer frame
// waits for its rasters while that one stays), error (the
// message shown, if any), canvas (the game's canvas) and painters (the pool of workers that
// paint the rasters, once there is one, which a test may stop to see them replaced). Nothing
// else in it changes the game.
/* global dressupLists */
(() => {
  const canvas = document.getElementById('game');
  const hook = (window.dressup = { ready: false, frames: 0, error: null, canvas });

  // A fault the game plays on (the tune): said in the console and on a line at the foot of the
  // page that lets every press through to the game.
  hook.notices = [];
  window.dressupNotice = (message) => {
    hook.notices.push(message);
    console.warn(message);
    const line = document.getElementById('notice');
    line.textContent = hook.notices.join('\n');
    line.hidden = false;
  };

  window.dressupFault = (message) => {
    if (hook.error) return; // the first fault says what went wrong; what follows is its echo
    hook.error = message;
    console.error(message);
    const box = document.getElementById('fault');
    box.textContent = message;
    box.hidden = false;
  };

  // A file's answer, or an error naming it: a failed request or no answer.
  const answer = async (path, what) => {
    let response;
    try {
      response = await fetch(path);
    } catch (e) {
      throw new Error('The game could not load ' + what + ': no answer from the server.');
    }
    if (!response.ok)
      throw new Error('The game could not load ' + what + ' (HTTP ' + response.status + ').');
    return response;
  };
  // The body of an answer whole, or an error naming it: a cut-short body.
  const whole = async (response, what) => {
    let bytes;
    try {
      bytes = new Uint8Array(await response.arrayBuffer());
    } catch (e) {
      throw new Error('The game could not load ' + what + ': the download broke off.');
    }
    const length = response.headers.get('Content-Length');
    if (
      length !== null &&
      !response.headers.get('Content-Encoding') &&
      Number(length) !== bytes.length
    )
      throw new Error(
        'The game could not load ' +
          what +
          ': only ' +
          bytes.length +
          ' of ' +
          length +
          ' bytes arrived.'
      );
    return bytes;
  };
  // A file whole, or an error naming it: a failed request, a cut-short body, or no answer.
  window.dressupFetch = async (path, what) => whole(await answer(path, what), what);

  // The game's code compiled as it downloads, where the browser can (it then also keeps the
  // compiled code for the next launch); else from its bytes.
  async function compiled(path, what) {
    const response = await answer(path, what);
    const type = response.headers.get('Content-Type') || '';
    if (WebAssembly.compileStreaming && /^application\/wasm\b/.test(type))
      return WebAssembly.compileStreaming(response);
    return WebAssembly.compile(await whole(response, what));
  }

  // A page may open a window or the share sheet only within the player's activation, which a
  // mouse press gives as it goes down but a touch only as it lifts. dressupActivation() tells
  // whether one is at hand: during a touch press, once it lifts (false when it is cancelled);
  // otherwise at once. A browser that does not tell (no navigator.userActivation) is trusted.
  let touching = null;
  const lifted = (ok) => () => {
    const waiting = touching;
    touching = null;
    if (waiting) waiting.done(ok);
  };
  window.addEventListener(
    'pointerdown',
    (e) => {
      if (e.pointerType === 'mouse' || !e.isPrimary) return;
      lifted(false)(); // a press whose end never came here (it was released in another window)
      let done;
      const promise = new Promise((ok) => (done = ok));
      touching = { promise, done };
    },
    true
  );
  window.addEventListener('pointerup', lifted(true), true);
  window.addEventListener('pointercancel', lifted(false), true);
  window.addEventListener('blur', lifted(false));
  const active = () => !navigator.userActivation || navigator.userActivation.isActive;
  window.dressupActivation = () =>
    touching ? touching.promise.then((ok) => ok && active()) : Promise.resolve(active());

  // The one way a picture leaves the page: the phone's share sheet (from which the player keeps it
  // in the photos) where the browser shares files, else the browser's save dialog, else a download
  // under the game's name for it. The player closing the sheet or the dialog is an answer: the
  // picture is offered no further. A way the browser refuses (no recent touch, no permission)
  // falls through to the next. Nothing is awaited by the game, which plays on whatever happens;
  // the promise tells the way taken ('shared', 'saved', 'cancelled', 'downloaded', 'refused').
  // The sheet and the dialog need the player's activation; a picture that took longer to make
  // than the activation lasts goes straight to the download.
  window.dressupSave = async (bytes, name) => {
    const file = new File([bytes], name, { type: 'image/jpeg' });
    const activated = await window.dressupActivation();
    if (
      activated &&
      navigator.canShare &&
      navigator.share &&
      navigator.canShare({ files: [file] })
    ) {
      try {
        await navigator.share({ files: [file] });
        return 'shared';
      } catch (e) {
        if (e && e.name === 'AbortError') return 'cancelled';
      }
    }
    if (activated && window.showSaveFilePicker) {
      try {
        const handle = await window.showSaveFilePicker({
          suggestedName: name,
          types: [{ description: 'JPEG picture', accept: { 'image/jpeg': ['.jpg', '.jpeg'] } }],
        });
        const out = await handle.createWritable();
        await out.write(file);
        await out.close();
        return 'saved';
      } catch (e) {
        if (e && e.name === 'AbortError') return 'cancelled';
      }
    }
    try {
      const url = URL.createObjectURL(file);
      const a = document.createElement('a');
      a.href = url;
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
      return 'downloaded';
    } catch (e) {
      console.warn('the picture could not be offered as a download', e);
      return 'refused';
    }
  };

  // "ARM" on ARM phones and tablets, from whatever the browser tells of the device.
  async function architecture() {
    const ua = navigator.userAgentData;
    let arch = '';
    if (ua && ua.getHighEntropyValues) {
      try {
        arch = (await ua.getHighEntropyValues(['architecture'])).architecture || '';
      } catch (e) {}
    }
    const told = [arch, navigator.platform || '', navigator.userAgent || ''].join(' ');
    if (/\barm|aarch64|iPhone|iPad|iPod/i.test(told)) return 'ARM';
    if (/Android/i.test(told) && !/x86|i686|x64/i.test(told)) return 'ARM';
    if (arch) return arch;
    const m = /x86_64|x86-64|amd64|x64|i[3-6]86|x86|riscv\w*|mips\w*|ppc\w*/i.exec(told);
    return m ? m[0] : navigator.platform || 'unknown';
  }

  function loadScript(src) {
    return new Promise((ok, fail) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = ok;
      s.onerror = () => fail(new Error('The game could not load its code (' + src + ').'));
      document.head.appendChild(s);
    });
  }

  async function start() {
    const manifest = window.dressupFetch('manifest.cbor', 'the manifest (manifest.cbor)');
    const wasm = compiled('dressup.wasm', "the game's code (dressup.wasm)");
    // Both are awaited later; a fault of theirs meanwhile is no rejection left unhandled.
    manifest.catch(() => {});
    wasm.catch(() => {});
    const arch = architecture();
    const code = loadScript('dressup.js');
    code.catch(() => {});
    // The painters start while the game's code loads: the first frame's rasters wait for no
    // worker to start.
    await loadScript('painter.js');
    dressupLists.started = new dressupLists.Pool('painter.js');
    await code;
    // A file cut short or empty still loads as a script, one that defines nothing.
    if (typeof createDressup !== 'function')
      throw new Error('The game could not load its code (dressup.js): it is cut short or empty.');
    const module = await createDressup({
      instantiateWasm(imports, done) {
        wasm
          .then((m) => WebAssembly.instantiate(m, imports))
          .then(
            (instance) => done(instance),
            (e) =>
              window.dressupFault(
                e.message.startsWith('The game')
                  ? e.message
                  : "The game's code (dressup.wasm) cannot run: " + e.message
              )
          );
        return {};
      },
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      onAbort: (what) => window.dressupFault('The game stopped: ' + what),
    });
    module.dressupManifest = await manifest; // main takes it (dressup_manifest_copy)
    module.callMain([await arch]);
  }

  start().catch((e) => window.dressupFault(e.message));
})();
