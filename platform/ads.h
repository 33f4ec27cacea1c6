#pragma once
#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class AdKind { kBanner, kInterstitial };

/// Everything an ad client can report.
enum class AdReport {
  kInitialized,
  kInitFailed,
  kCached,
  kCacheFailed,
  kShown,
  kShowFailed,
  kOpened,
  kClosed,
  kLeftApp,
};

/// A client of the ad network for one kind of ad. Reports arrive later on the event thread,
/// never inside the call that caused them.
class AdClient {
 public:
  virtual ~AdClient() = default;
  /// Starts the client; it reports kInitialized or kInitFailed later.
  virtual void start() = 0;
  /// Registers the handler of a report (one per report; a later one replaces it).
  virtual void on(AdReport report, std::function<void()> fn) = 0;
  /// Loads one interstitial for the unit in the background; reports kCached or kCacheFailed.
  virtual void cache_interstitial(const std::string& unit_id) = 0;
  /// Shows the cached interstitial full screen over the app.
  virtual void show_interstitial() = 0;
  /// Shows a banner of the network's smart size, centred at the bottom of the screen.
  virtual void show_banner(const std::string& unit_id) = 0;
};

/// The ad network.
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  /// A new, unstarted client.
  virtual std::unique_ptr<AdClient> make_client(AdKind kind) = 0;
};

}  // namespace platform
