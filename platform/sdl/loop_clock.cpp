/*
 * Holds posted functions, delayed tasks and repeating timers, and runs them on whichever thread
 * calls run_due() or run_posted(). Posted functions and the waker sit behind a mutex; the delayed
 * tasks and the timer list have no lock and belong to the loop's thread. A timer enters itself in
 * the clock's list when made and leaves it when destroyed, and a clock that goes first clears the
 * timers' pointers to it.
 */
#include "platform/sdl/loop_clock.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace platform::sdl {

LoopTimer::LoopTimer(LoopClock& clock, int period_ms) : clock_(&clock), period_(period_ms) {
  clock_->timers_.push_back(this);
}

LoopTimer::~LoopTimer() {
  if (clock_) std::erase(clock_->timers_, this);
}

// Starting a running timer leaves its due time alone; a start after stop() waits a full period
// again.
void LoopTimer::start() {
  if (running_ || !clock_) return;
  running_ = true;
  next_due_ = clock_->now_ms() + period_;
}

void LoopTimer::on_tick(const std::string& name, std::function<void()> fn) {
  handlers_.add(name, std::move(fn));
}

void LoopTimer::off_tick(const std::string& name) {
  handlers_.remove(name);
}

void LoopTimer::fire(int64_t now) {
  // Counting from the old due time keeps the rhythm: with a period of 20, a tick due at 100 but
  // run at 105 is next due at 120. Run at 150, it is next due at 170.
  next_due_ += period_;
  // A loop held up for longer than a period gives one tick, not a burst of them.
  if (next_due_ <= now) next_due_ = now + period_;
  handlers_.run();
}

LoopClock::LoopClock(Source source) : source_(std::move(source)) {
  if (!source_)
    source_ = [] {
      using namespace std::chrono;
      return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
  origin_ = source_();
}

LoopClock::~LoopClock() {
  for (auto* t : timers_) t->clock_ = nullptr;
}

int64_t LoopClock::now_ms() const {
  return source_() - origin_;
}

std::unique_ptr<Timer> LoopClock::make_timer(int period_ms) {
  if (period_ms <= 0) throw std::invalid_argument("a timer needs a period above 0 ms");
  return std::make_unique<LoopTimer>(*this, period_ms);
}

void LoopClock::post(std::function<void()> fn) {
  std::function<void()> wake;
  {
    std::lock_guard lock(posted_mutex_);
    posted_.push_back(std::move(fn));
    wake = wake_;
  }
  // Called on a copy with the mutex released, so a waker that calls back into the clock cannot
  // deadlock.
  if (wake) wake();
}

void LoopClock::post_after(int delay_ms, std::function<void()> fn) {
  // The sequence number in the key keeps tasks due in the same millisecond in the order they were
  // posted.
  delayed_.emplace(std::make_pair(now_ms() + std::max(delay_ms, 0), seq_++), std::move(fn));
}

void LoopClock::set_waker(std::function<void()> wake) {
  std::lock_guard lock(posted_mutex_);
  wake_ = std::move(wake);
}

bool LoopClock::run_posted() {
  bool ran = false;
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lock(posted_mutex_);
      if (posted_.empty()) return ran;
      fn = std::move(posted_.front());
      posted_.pop_front();
    }
    fn();
    ran = true;
  }
}

bool LoopClock::run_due() {
  bool ran = run_posted();
  const int64_t now = now_ms();
  for (;;) {
    LoopTimer* timer = nullptr;
    // Searched afresh after each step, since a handler may have made, stopped or destroyed timers.
    for (auto* t : timers_)
      if (t->running_ && t->next_due_ <= now && (!timer || t->next_due_ < timer->next_due_)) timer = t;
    const bool task_due = !delayed_.empty() && delayed_.begin()->first.first <= now;
    if (!timer && !task_due) return ran;
    if (task_due && (!timer || delayed_.begin()->first.first <= timer->next_due_)) {
      auto it = delayed_.begin();
      // Taken out of the map before it runs, so the task may itself call post_after().
      auto fn = std::move(it->second);
      delayed_.erase(it);
      fn();
    } else {
      timer->fire(now);
    }
    run_posted();
    ran = true;
  }
}

std::optional<int64_t> LoopClock::next_due() const {
  {
    std::lock_guard lock(posted_mutex_);
    if (!posted_.empty()) return now_ms();
  }
  std::optional<int64_t> due;
  if (!delayed_.empty()) due = delayed_.begin()->first.first;
  for (auto* t : timers_)
    if (t->running_ && (!due || t->next_due_ < *due)) due = t->next_due_;
  return due;
}

}  // namespace platform::sdl
