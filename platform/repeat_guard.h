#pragma once
#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace platform {

/// Tells a request from its repeats: one made within a second of the last one let through is
/// the same request again. A flood of clicks on a link then opens it once a second at most,
/// not once per click; every backend's banner answers its clicks through one.
class RepeatGuard {
 public:
  explicit RepeatGuard(const Clock& clock, int64_t same_within_ms = 1000)
      : clock_(&clock), window_ms_(same_within_ms) {}
  /// Whether a request made now is a new one (and remembers it), not a repeat of the last.
  bool fresh() {
    const int64_t now = clock_->now_ms();
    if (last_ && now - *last_ < window_ms_) return false;
    last_ = now;
    return true;
  }

 private:
  const Clock* clock_;
  int64_t window_ms_;
  std::optional<int64_t> last_;
};

}  // namespace platform
