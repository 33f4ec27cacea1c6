#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/lifecycle.h"

namespace platform::sdl {

/// The processor architecture this build runs on, from the compiler ("ARM" on arm and aarch64).
const char* compiled_architecture();

/// The app's life on the desktop. The window's focus, minimising and the system's background
/// and foreground events all say one of two things, active or not; each change is told once.
class DesktopLifecycle : public Lifecycle {
 public:
  [[nodiscard]] std::string architecture() const override { return compiled_architecture(); }
  void set_accessibility_name(const std::string& name) override;
  void on_activate(std::function<void()> fn) override { activate_ = std::move(fn); }
  void on_deactivate(std::function<void()> fn) override { deactivate_ = std::move(fn); }
  void on_key(std::function<void(Key)> fn) override { key_ = std::move(fn); }
  void exit_app() override { quit_ = true; }

  /// Where the accessibility name shows (the window's title); the name set so far is shown at once.
  void set_title_sink(std::function<void(const std::string&)> sink);
  /// The app became active (true) or inactive (false).
  void set_active(bool active);
  /// A key went down.
  void key(Key k);
  /// Whether the app has asked to end, or the player closed it.
  [[nodiscard]] bool quit() const { return quit_; }
  void request_quit() { quit_ = true; }

 private:
  std::string name_;
  std::function<void(const std::string&)> title_;
  bool active_ = true;
  bool quit_ = false;
  std::function<void()> activate_, deactivate_;
  std::function<void(Key)> key_;
};

/// Where the game stands in a window: its scale and the offset of its top-left corner, in the
/// window's pixels (more than its size in window units on a high-density screen).
struct GameArea {
  double scale = 1, offset_x = 0, offset_y = 0;
};

/// A point of the window (window units) in the game's logical coordinates; empty outside the
/// game's area, on the bars around it.
std::optional<std::pair<double, double>> window_to_game(double wx, double wy, int window_w, int window_h,
                                                        int pixel_w, int pixel_h, const GameArea& at,
                                                        int logical_w, int logical_h);

/// The size the game is drawn at in a window of w x h pixels: the window's own, or when a side
/// is beyond `largest` the largest size of the window's shape within it (the picture is then
/// stretched over the window).
std::pair<int, int> drawing_size(int w, int h, int largest);

}  // namespace platform::sdl
