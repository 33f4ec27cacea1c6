// The page's life as an installed phone app: the offline cache and the gestures the game keeps
// to itself.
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
    const stop = function (e) {
      e.preventDefault();
    };
    for (const type of [
      'gesturestart',
      'gesturechange',
      'gestureend',
      'contextmenu',
      'selectstart',
      'dragstart',
    ]) {
      document.addEventListener(type, stop, { passive: false });
    }
  }

  register_offline_cache();
  keep_gestures();
})();
