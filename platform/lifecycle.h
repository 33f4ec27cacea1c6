#pragma once
#include <functional>
#include <string>

namespace platform {

enum class Key { kBack, kOther };

/// What the device tells of the app's life, and ending it.
class Lifecycle {
 public:
  virtual ~Lifecycle() = default;
  /// The processor architecture as the device reports it ("ARM" on arm devices).
  [[nodiscard]] virtual std::string architecture() const = 0;
  /// The name the device's accessibility services read for the app.
  virtual void set_accessibility_name(const std::string& name) = 0;
  /// Handlers of the activation and deactivation notices and of key presses; one of each.
  virtual void on_activate(std::function<void()> fn) = 0;
  virtual void on_deactivate(std::function<void()> fn) = 0;
  virtual void on_key(std::function<void(Key)> fn) = 0;
  /// Ends the app at once.
  virtual void exit_app() = 0;
};

}  // namespace platform
