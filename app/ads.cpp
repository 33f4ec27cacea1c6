/*
 * Runs the banner and interstitial ads on state kept in the Shell. The clients' reports set flags
 * there, and the two show functions read them to decide whether to act. setup_ads has to come
 * first, since it makes the clients and the timer that the others use. An interstitial that is not
 * ready goes round a loop: ShowInterstitial starts the timer, and adTick counts down and calls
 * ShowInterstitial again.
 */
#include "app/ads.h"

namespace app {

namespace {

constexpr const char* kTickHandler = "adTick";
constexpr int kCountdownStart = 2;

void onInitEvent(Shell& shell) {
  // Both clients report here, so the first of them to initialise sets the flag.
  shell._initOK = true;
}

void onCacheEvent(Shell& shell) {
  shell._cacheOK = true;
}

void onCloseIntersEvent(Shell& shell) {
  shell._inters->cache_interstitial(shell._intersAdUID);
}

// Counts 2, 1, 0 on the timer's ticks and tries again on the tick after 0: three seconds after
// the failed attempt.
void adTick(Shell& shell) {
  if (shell.cds == 0) {
    shell.ts = kCountdownStart;
    shell.cds = shell.ts;
    // Stopping and unhooking come before the retry because ShowInterstitial may start the timer
    // and hook the handler again; done afterwards, they would end the loop.
    shell.adTimer->stop();
    shell.adTimer->off_tick(kTickHandler);
    ShowInterstitial(shell);
  } else {
    shell.cds -= shell.cdDec;
  }
}

}  // namespace

void setup_ads(Shell& shell) {
  using platform::AdKind;
  using platform::AdReport;
  shell._bannerAdUID = AdUnits::kBanner;
  shell._intersAdUID = AdUnits::kInterstitial;
  shell._banner = shell.platform.ads.make_client(AdKind::kBanner);
  shell._inters = shell.platform.ads.make_client(AdKind::kInterstitial);
  shell._initOK = false;
  shell._isShow = false;
  shell._cacheOK = false;
  // Every other report of either client is of no interest to the game and stays unwired.
  shell._banner->start();
  shell._banner->on(AdReport::kInitialized, [&shell] { onInitEvent(shell); });
  shell._inters->start();
  shell._inters->on(AdReport::kInitialized, [&shell] { onInitEvent(shell); });
  shell._inters->on(AdReport::kCached, [&shell] { onCacheEvent(shell); });
  shell._inters->on(AdReport::kClosed, [&shell] { onCloseIntersEvent(shell); });
  shell._inters->cache_interstitial(shell._intersAdUID);

  shell.cdDec = 1;
  shell.ts = kCountdownStart;
  shell.cds = shell.ts;
  // cdDec is both the countdown step and the period in seconds: 1 gives a tick every 1000 ms, so
  // cds counts seconds.
  shell.adTimer = shell.platform.clock.make_timer(shell.cdDec * 1000);
}

void ShowInterstitial(Shell& shell) {
  if (shell._initOK && shell._cacheOK) {
    shell._inters->show_interstitial();
    return;
  }
  shell.platform.log.line("Inters Not Ready");
  shell.ts = kCountdownStart;
  shell.cds = shell.ts;
  shell.adTimer->start();
  shell.adTimer->on_tick(kTickHandler, [&shell] { adTick(shell); });
}

void banner_fnc(Shell& shell) {
  if (!shell._initOK) {
    shell.platform.log.line("Banner Not Ready...");
    return;
  }
  if (shell._isShow) return;
  shell._banner->show_banner(shell._bannerAdUID);
  shell._isShow = true;
}

}  // namespace app
