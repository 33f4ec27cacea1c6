/*
 * Feeds one event loop from two sources: posted work, queued behind a mutex, and timed work, held
 * in a schedule outside that lock. run_due() drains the posted queue first and again after each
 * timed step.
 */
#include "platform/loop_clock.h"

#include <chrono>

namespace platform {

LoopClock::LoopClock(Source source) : source_(std::move(source)) {
  if (!source_)
    source_ = [] {
      using namespace std::chrono;
      return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
  origin_ = source_();
}

int64_t LoopClock::now_ms() const {
  return source_() - origin_;
}

std::unique_ptr<Timer> LoopClock::make_timer(int period_ms) {
  return schedule_.make_timer(period_ms);
}

void LoopClock::post(std::function<void()> fn) {
  std::function<void()> wake;
  {
    std::lock_guard lock(posted_mutex_);
    posted_.push_back(std::move(fn));
    wake = wake_;
  }
  // Called with the lock released, so a waker that posts or replaces itself cannot deadlock.
  if (wake) wake();
}

void LoopClock::post_after(int delay_ms, std::function<void()> fn) {
  schedule_.post_after(delay_ms, std::move(fn));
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
      // Taken off the queue and run unlocked, so it may post more, which this same call then runs.
      fn = std::move(posted_.front());
      posted_.pop_front();
    }
    fn();
    ran = true;
  }
}

bool LoopClock::run_due() {
  bool ran = run_posted();
  // Read once: timed work falling due while handlers run waits for the next call.
  const int64_t now = now_ms();
  while (schedule_.run_next(now)) {
    run_posted();
    ran = true;
  }
  return ran;
}

std::optional<int64_t> LoopClock::next_due() const {
  {
    std::lock_guard lock(posted_mutex_);
    if (!posted_.empty()) return now_ms();
  }
  return schedule_.next_due();
}

}  // namespace platform
