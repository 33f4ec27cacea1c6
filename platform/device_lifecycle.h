#pragma once
#include <functional>
#include <utility>

#include "platform/lifecycle.h"

namespace platform {

/// The app's life as a real device tells it, on every backend: its notices (a window's focus,
/// a page hidden, the system's background and foreground) all say one of two things, active or
/// not, and each change reaches the game once; keys reach it as they come; the game or the player
/// ends it. A backend adds what its device is and where the app's name shows.
class DeviceLifecycle : public Lifecycle {
 public:
  void on_activate(std::function<void()> fn) override { activate_ = std::move(fn); }
  void on_deactivate(std::function<void()> fn) override { deactivate_ = std::move(fn); }
  void on_key(std::function<void(Key)> fn) override { key_ = std::move(fn); }
  void exit_app() override { quit_ = true; }

  /// The app became active (true) or inactive (false).
  void set_active(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active && activate_) activate_();
    if (!active && deactivate_) deactivate_();
  }
  /// A key went down.
  void key(Key k) {
    if (key_) key_(k);
  }
  /// Whether the game listens for keys.
  [[nodiscard]] bool listening_for_keys() const { return static_cast<bool>(key_); }
  /// Whether the app has asked to end, or the player closed it.
  [[nodiscard]] bool quit() const { return quit_; }
  void request_quit() { quit_ = true; }

 private:
  bool active_ = true;
  bool quit_ = false;
  std::function<void()> activate_, deactivate_;
  std::function<void(Key)> key_;
};

}  // namespace platform
