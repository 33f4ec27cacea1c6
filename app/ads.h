#pragma once
#include "app/shell.h"

// The banner and the one interstitial of a run. The state lives on the Shell; the title screen
// asks for the interstitial and then for the banner, each once.

namespace app {

/// The ad units this app is registered for, in the network's "pub-<publisher>/<unit>" form.
struct AdUnits {
  static constexpr const char* kBanner = "pub-4820175394620813/2905716348";
  static constexpr const char* kInterstitial = "pub-4820175394620813/7163092854";
};

/// Makes and starts both clients, wires their reports, asks for the first interstitial and
/// makes the retry timer (not started).
void setup_ads(Shell& shell);
/// Shows the cached interstitial if the network is ready, else starts the retry countdown.
void ShowInterstitial(Shell& shell);
/// Shows the banner once if the network is initialised, else gives it up for this run.
void banner_fnc(Shell& shell);

}  // namespace app
