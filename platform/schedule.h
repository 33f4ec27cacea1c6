#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/tick_handlers.h"

namespace platform {

class Schedule;

/// A repeating timer kept by a Schedule, whose ticks the clock's owner runs as they fall due.
class ScheduledTimer : public Timer {
 public:
  ScheduledTimer(Schedule& schedule, int period_ms);
  ~ScheduledTimer() override;
  void start() override;
  void stop() override { running_ = false; }
  [[nodiscard]] bool running() const override { return running_; }
  [[nodiscard]] int period_ms() const override { return period_; }
  void on_tick(const std::string& name, std::function<void()> fn) override {
    handlers_.add(name, std::move(fn));
  }
  void off_tick(const std::string& name) override { handlers_.remove(name); }
  [[nodiscard]] size_t handler_count() const { return handlers_.size(); }

 private:
  friend class Schedule;
  void fire(int64_t now);
  Schedule* schedule_;
  int period_;
  bool running_ = false;
  int64_t next_due_ = 0;
  TickHandlers handlers_;
};

/// The timers and the delayed work of one clock, run in the order they fall due. The event loop's
/// clock (the desktop's and the web page's) and the headless clock differ only in what "now" reads
/// while the work runs.
class Schedule {
 public:
  /// now reads the owning clock's time (ms).
  explicit Schedule(std::function<int64_t()> now) : now_(std::move(now)) {}
  ~Schedule();
  Schedule(const Schedule&) = delete;
  Schedule& operator=(const Schedule&) = delete;

  /// A repeating timer, made stopped; throws for a period not above 0 ms.
  std::unique_ptr<ScheduledTimer> make_timer(int period_ms);
  /// Runs fn once delay_ms have passed (a negative delay counts as none).
  void post_after(int delay_ms, std::function<void()> fn);
  /// Runs the earliest timer tick or delayed work due by limit, delayed work first on a tie;
  /// before_run gets its due time first. Returns false when nothing is due.
  bool run_next(int64_t limit, const std::function<void(int64_t due)>& before_run = {});
  /// When work next falls due (ms); empty when none is waiting.
  [[nodiscard]] std::optional<int64_t> next_due() const;
  [[nodiscard]] const std::vector<ScheduledTimer*>& timers() const { return timers_; }

 private:
  friend class ScheduledTimer;
  std::function<int64_t()> now_;
  uint64_t seq_ = 0;
  std::multimap<std::pair<int64_t, uint64_t>, std::function<void()>> delayed_;
  std::vector<ScheduledTimer*> timers_;
};

}  // namespace platform
