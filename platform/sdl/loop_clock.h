#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/tick_handlers.h"

namespace platform::sdl {

class LoopClock;

/// A repeating timer whose ticks the event loop runs when they fall due.
class LoopTimer : public Timer {
 public:
  LoopTimer(LoopClock& clock, int period_ms);
  ~LoopTimer() override;
  void start() override;
  void stop() override { running_ = false; }
  [[nodiscard]] bool running() const override { return running_; }
  [[nodiscard]] int period_ms() const override { return period_; }
  void on_tick(const std::string& name, std::function<void()> fn) override;
  void off_tick(const std::string& name) override;

 private:
  friend class LoopClock;
  void fire(int64_t now);
  LoopClock* clock_;
  int period_;
  bool running_ = false;
  int64_t next_due_ = 0;
  TickHandlers handlers_;
};

/// Time and deferred work for the one event loop. The loop asks when work next falls due,
/// sleeps until then (or until woken), and runs what is due; nothing runs on another thread.
/// post() alone may be called from any thread: it wakes the loop.
class LoopClock : public Clock {
 public:
  using Source = std::function<int64_t()>;
  /// now_ms reads source (milliseconds, any origin); the default is the steady clock.
  explicit LoopClock(Source source = {});
  ~LoopClock() override;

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
  friend class LoopTimer;
  Source source_;
  int64_t origin_ = 0;
  uint64_t seq_ = 0;
  std::multimap<std::pair<int64_t, uint64_t>, std::function<void()>> delayed_;
  std::vector<LoopTimer*> timers_;
  mutable std::mutex posted_mutex_;
  std::deque<std::function<void()>> posted_;
  std::function<void()> wake_;
};

}  // namespace platform::sdl
