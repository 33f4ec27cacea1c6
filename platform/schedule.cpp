#include "platform/schedule.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

ScheduledTimer::ScheduledTimer(Schedule& schedule, int period_ms) : schedule_(&schedule), period_(period_ms) {
  schedule_->timers_.push_back(this);
}

ScheduledTimer::~ScheduledTimer() {
  if (schedule_) std::erase(schedule_->timers_, this);
}

void ScheduledTimer::start() {
  if (running_ || !schedule_) return;
  running_ = true;
  next_due_ = schedule_->now_() + period_;
}

void ScheduledTimer::fire(int64_t now) {
  next_due_ += period_;
  // A loop held up for longer than a period gives one tick, not a burst of them.
  if (next_due_ <= now) next_due_ = now + period_;
  handlers_.run();
}

Schedule::~Schedule() {
  // A timer may outlive its clock; it then never ticks again.
  for (auto* t : timers_) t->schedule_ = nullptr;
}

std::unique_ptr<ScheduledTimer> Schedule::make_timer(int period_ms) {
  if (period_ms <= 0) throw std::invalid_argument("a timer needs a period above 0 ms");
  return std::make_unique<ScheduledTimer>(*this, period_ms);
}

void Schedule::post_after(int delay_ms, std::function<void()> fn) {
  delayed_.emplace(std::make_pair(now_() + std::max(delay_ms, 0), seq_++), std::move(fn));
}

bool Schedule::run_next(int64_t limit, const std::function<void(int64_t due)>& before_run) {
  ScheduledTimer* timer = nullptr;
  for (auto* t : timers_)
    if (t->running_ && t->next_due_ <= limit && (!timer || t->next_due_ < timer->next_due_)) timer = t;
  const bool task_due = !delayed_.empty() && delayed_.begin()->first.first <= limit;
  if (!timer && !task_due) return false;
  if (task_due && (!timer || delayed_.begin()->first.first <= timer->next_due_)) {
    auto it = delayed_.begin();
    if (before_run) before_run(it->first.first);
    auto fn = std::move(it->second);
    delayed_.erase(it);
    fn();
  } else {
    if (before_run) before_run(timer->next_due_);
    // Late ticks are reckoned at the time the run was asked for, or earlier where the clock
    // itself has moved only to the tick's own time.
    timer->fire(std::min(limit, now_()));
  }
  return true;
}

std::optional<int64_t> Schedule::next_due() const {
  std::optional<int64_t> due;
  if (!delayed_.empty()) due = delayed_.begin()->first.first;
  for (auto* t : timers_)
    if (t->running_ && (!due || t->next_due_ < *due)) due = t->next_due_;
  return due;
}

}  // namespace platform
