#pragma once
#include <functional>
#include <string>

#include "platform/device_lifecycle.h"

namespace platform::sdl {

/// The processor architecture this build runs on, from the compiler ("ARM" on arm and aarch64).
const char* compiled_architecture();

/// The app's life on the desktop: the window's focus, minimising and the system's background and
/// foreground events tell it; the app's name shows as the window's title.
class DesktopLifecycle : public DeviceLifecycle {
 public:
  [[nodiscard]] std::string architecture() const override { return compiled_architecture(); }
  void set_accessibility_name(const std::string& name) override;

  /// Where the accessibility name shows (the window's title); the name set so far is shown at once.
  void set_title_sink(std::function<void(const std::string&)> sink);

 private:
  std::string name_;
  std::function<void(const std::string&)> title_;
};

}  // namespace platform::sdl
