#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

/// A repeating timer run by the event loop; its ticks arrive on the event thread.
class Timer {
 public:
  virtual ~Timer() = default;
  /// Starts ticking one period from now; does nothing while running.
  virtual void start() = 0;
  /// Stops ticking; does nothing while stopped.
  virtual void stop() = 0;
  [[nodiscard]] virtual bool running() const = 0;
  [[nodiscard]] virtual int period_ms() const = 0;
  /// Registers a tick handler; a name already registered changes nothing.
  virtual void on_tick(const std::string& name, std::function<void()> fn) = 0;
  /// Removes the tick handler of that name, if any.
  virtual void off_tick(const std::string& name) = 0;
};

/// Time and deferred work on the event thread.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Milliseconds since the start of the run.
  [[nodiscard]] virtual int64_t now_ms() const = 0;
  /// A repeating timer, made stopped.
  virtual std::unique_ptr<Timer> make_timer(int period_ms) = 0;
  /// Runs fn on a later turn of the event loop (never inside this call).
  virtual void post(std::function<void()> fn) = 0;
  /// Runs fn on the event thread once delay_ms have passed.
  virtual void post_after(int delay_ms, std::function<void()> fn) = 0;
};

}  // namespace platform
