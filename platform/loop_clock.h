#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/clock.h"
#include "platform/schedule.h"

namespace platform {

/// Time and deferred work for the one event loop. The loop asks when work next falls due,
/// sleeps until then (or until woken), and runs what is due; nothing runs on another thread.
/// post() alone may be called from any thread: it wakes the loop.
class LoopClock : public Clock {
 public:
  using Source = std::function<int64_t()>;
  /// now_ms reads source (milliseconds, any origin); the default is the steady clock.
  explicit LoopClock(Source source = {});

  [[nodiscard]] int64_t now_ms() const override;
  std::unique_ptr<Timer> make_timer(int period_ms) override;
  void post(std::function<void()> fn) override;
  void post_after(int delay_ms, std::function<void()> fn) override;

  /// Called by post() from any thread so that a sleeping loop wakes up.
  void set_waker(std::function<void()> wake);
  /// Runs posted work and everything due by now, in time order; returns whether anything ran.
  bool run_due();
  /// Runs only the work posted so far and the work it posts.
  bool run_posted();
  /// When work next falls due (ms of now_ms); now when posted work waits; empty when none.
  [[nodiscard]] std::optional<int64_t> next_due() const;

 private:
  Source source_;
  int64_t origin_ = 0;
  Schedule schedule_{[this] { return now_ms(); }};
  mutable std::mutex posted_mutex_;
  std::deque<std::function<void()>> posted_;
  std::function<void()> wake_;
};

}  // namespace platform
