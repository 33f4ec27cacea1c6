#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ads.h"
#include "platform/clock.h"

namespace platform {

// The house ads' art: full-screen interstitial with its close button, and the banner strip.
constexpr const char* kInterstitialClass = "house_interstitial";
constexpr const char* kInterstitialClose = "close_btn";
constexpr const char* kInterstitialCta = "cta_btn";  ///< optional; closes the ad like close_btn
constexpr const char* kBannerClass = "house_banner";

/// How long the house network takes for each step; a delay of 0 still answers on a later turn.
struct HouseAdSettings {
  int init_delay_ms = 400;   ///< start -> kInitialized
  int cache_delay_ms = 900;  ///< cache request (once initialised) -> kCached
  int show_delay_ms = 0;     ///< show -> kShown / kShowFailed
  /// Where a click on the banner takes the player (in a new browser window); with none, the
  /// banner takes clicks only to keep them from the game under it.
  std::string banner_url;
};

/// Where house ads appear: the window draws them over the game.
class AdDisplay {
 public:
  virtual ~AdDisplay() = default;
  /// Shows the full-screen interstitial; on_closed runs (on the event thread) when the player
  /// closes it. Returns false when it cannot be shown.
  virtual bool show_interstitial(std::function<void()> on_closed) = 0;
  /// Shows the banner at the bottom centre, where it stays; on_clicked runs (on the event
  /// thread) each time the player clicks it through to its page. Returns false when it cannot.
  virtual bool show_banner(std::function<void()> on_clicked) = 0;
};

/// The stand-in ad network: no network can be reached, so it serves the game's own house ads.
/// Every report arrives later on the event thread, never inside the call that caused it.
class HouseAdNetwork : public AdNetwork {
 public:
  HouseAdNetwork(Clock& clock, AdDisplay& display, HouseAdSettings settings = {});
  std::unique_ptr<AdClient> make_client(AdKind kind) override;

 private:
  Clock* clock_;
  AdDisplay* display_;
  HouseAdSettings settings_;
};

}  // namespace platform
