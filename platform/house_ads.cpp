#include "platform/house_ads.h"

namespace platform {

namespace {

// What a client knows; reports reach it through a weak pointer, so a client dropped while a
// report is on its way is simply not told.
struct ClientState {
  AdKind kind;
  std::map<AdReport, std::function<void()>> handlers;
  bool started = false, initialized = false;
  bool cache_wanted = false, loading = false, cached = false, showing = false;
};

class HouseAdClient : public AdClient {
 public:
  HouseAdClient(AdKind kind, Clock& clock, AdDisplay& display, const HouseAdSettings& settings)
      : state_(std::make_shared<ClientState>()), clock_(&clock), display_(&display), settings_(settings) {
    state_->kind = kind;
  }

  void start() override {
    if (state_->started) return;
    state_->started = true;
    later(settings_.init_delay_ms, [](HouseAdClient& self, ClientState& s) {
      s.initialized = true;
      self.report(AdReport::kInitialized);
      if (s.cache_wanted) self.begin_loading();
    });
  }

  void on(AdReport report, std::function<void()> fn) override { state_->handlers[report] = std::move(fn); }

  void cache_interstitial(const std::string& unit_id) override {
    if (state_->kind != AdKind::kInterstitial || unit_id.empty()) {
      later(0, [](HouseAdClient& self, ClientState&) { self.report(AdReport::kCacheFailed); });
      return;
    }
    // Asked before the network is up: the ad loads once it is.
    state_->cache_wanted = true;
    if (state_->initialized) begin_loading();
  }

  void show_interstitial() override {
    ClientState& s = *state_;
    if (s.kind != AdKind::kInterstitial || !s.cached || s.showing) {
      later(settings_.show_delay_ms,
            [](HouseAdClient& self, ClientState&) { self.report(AdReport::kShowFailed); });
      return;
    }
    s.cached = false;
    s.showing = true;
    std::weak_ptr<ClientState> weak = state_;
    Clock* clock = clock_;
    HouseAdClient* self = this;
    const bool shown = display_->show_interstitial([weak, clock, self] {
      clock->post([weak, self] {
        if (auto st = weak.lock()) {
          st->showing = false;
          self->report(AdReport::kClosed);
        }
      });
    });
    if (!shown) s.showing = false;
    later(settings_.show_delay_ms, [shown](HouseAdClient& me, ClientState&) {
      me.report(shown ? AdReport::kShown : AdReport::kShowFailed);
      if (shown) me.report(AdReport::kOpened);
    });
  }

  void show_banner(const std::string& unit_id) override {
    std::weak_ptr<ClientState> weak = state_;
    Clock* clock = clock_;
    HouseAdClient* self = this;
    // A click through leaves for the ad's page, which the network reports as the ad opened and
    // the player gone from the app, on a later turn.
    const bool shown = state_->kind == AdKind::kBanner && state_->initialized && !unit_id.empty() &&
                       display_->show_banner([weak, clock, self] {
                         clock->post([weak, self] {
                           if (!weak.lock()) return;
                           self->report(AdReport::kOpened);
                           if (weak.lock()) self->report(AdReport::kLeftApp);
                         });
                       });
    later(settings_.show_delay_ms, [shown](HouseAdClient& me, ClientState&) {
      me.report(shown ? AdReport::kShown : AdReport::kShowFailed);
    });
  }

 private:
  using Step = std::function<void(HouseAdClient&, ClientState&)>;

  // Runs a step on the event thread after delay_ms, if this client still exists then.
  void later(int delay_ms, Step step) {
    std::weak_ptr<ClientState> weak = state_;
    HouseAdClient* self = this;
    auto run = [weak, self, step = std::move(step)] {
      if (auto s = weak.lock()) step(*self, *s);
    };
    if (delay_ms <= 0)
      clock_->post(std::move(run));
    else
      clock_->post_after(delay_ms, std::move(run));
  }

  void begin_loading() {
    if (state_->loading || state_->cached) return;
    state_->loading = true;
    later(settings_.cache_delay_ms, [](HouseAdClient& self, ClientState& s) {
      s.loading = false;
      s.cached = true;
      s.cache_wanted = false;
      self.report(AdReport::kCached);
    });
  }

  void report(AdReport r) {
    auto it = state_->handlers.find(r);
    if (it == state_->handlers.end() || !it->second) return;
    auto fn = it->second;  // the handler may register another in its place
    fn();
  }

  std::shared_ptr<ClientState> state_;
  Clock* clock_;
  AdDisplay* display_;
  HouseAdSettings settings_;
};

}  // namespace

HouseAdNetwork::HouseAdNetwork(Clock& clock, AdDisplay& display, HouseAdSettings settings)
    : clock_(&clock), display_(&display), settings_(settings) {}

std::unique_ptr<AdClient> HouseAdNetwork::make_client(AdKind kind) {
  return std::make_unique<HouseAdClient>(kind, *clock_, *display_, settings_);
}

}  // namespace platform
