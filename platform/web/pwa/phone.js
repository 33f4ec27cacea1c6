// The page's life as an installed phone app: the offline cache, gestures the game keeps to
// itself, and where a saved picture goes.
'use strict';

(function () {
  // The service worker keeps every file of this version; a new version it finds waits until the
  // game has been closed and is taken at the next start, so files never change under a game.
  function register_offline_cache() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (err) {
        console.log('offline cache unavailable: ' + err);
      });
    });
  }

  // Pinch zoom on iOS comes as gesture events that touch-action does not stop; the long-press
  // menu comes as contextmenu on every browser.
  function keep_gestures() {
    const stop = function (e) { e.preventDefault(); };
    for (const type of ['gesturestart', 'gesturechange', 'gestureend', 'contextmenu', 'selectstart',
                        'dragstart']) {
      document.addEventListener(type, stop, {passive: false});
    }
  }

  function download(file) {
    const url = URL.createObjectURL(file);
    const a = document.createElement('a');
    a.href = url;
    a.download = file.name;
    a.rel = 'noopener';
    a.style.display = 'none';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }

  // A picture goes to the phone's share sheet (from which the player keeps it in the photos)
  // where the browser shares files, else to the browser's save dialog, else to a download.
  // The player closing the sheet or the dialog is an answer, not a failure: the picture is
  // offered no further and the game plays on. A browser that refuses the sheet (no recent touch,
  // no permission) falls through to the next way. Resolves to the way taken.
  async function save_picture(bytes, name) {
    const file = new File([bytes], name, {type: 'image/jpeg'});
    if (navigator.canShare && navigator.share && navigator.canShare({files: [file]})) {
      try {
        await navigator.share({files: [file]});
        return 'shared';
      } catch (err) {
        if (err && err.name === 'AbortError') return 'cancelled';
      }
    }
    if (window.showSaveFilePicker) {
      try {
        const handle = await window.showSaveFilePicker({
          suggestedName: name,
          types: [{description: 'JPEG picture', accept: {'image/jpeg': ['.jpg', '.jpeg']}}],
        });
        const out = await handle.createWritable();
        await out.write(file);
        await out.close();
        return 'saved';
      } catch (err) {
        if (err && err.name === 'AbortError') return 'cancelled';
      }
    }
    download(file);
    return 'downloaded';
  }

  register_offline_cache();
  keep_gestures();
  window.DressupPhone = {save_picture: save_picture};
})();
