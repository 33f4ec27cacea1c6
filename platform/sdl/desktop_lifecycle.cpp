#include "platform/sdl/desktop_lifecycle.h"

#include <algorithm>

#include "render/walk.h"

namespace platform::sdl {

const char* compiled_architecture() {
#if defined(__aarch64__) || defined(__arm__)
  return "ARM";
#elif defined(__x86_64__)
  return "x86_64";
#elif defined(__i386__)
  return "x86";
#elif defined(__riscv)
  return "RISCV";
#else
  return "unknown";
#endif
}

void DesktopLifecycle::set_accessibility_name(const std::string& name) {
  name_ = name;
  if (title_) title_(name_);
}

void DesktopLifecycle::set_title_sink(std::function<void(const std::string&)> sink) {
  title_ = std::move(sink);
  if (title_ && !name_.empty()) title_(name_);
}

void DesktopLifecycle::set_active(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active && activate_) activate_();
  if (!active && deactivate_) deactivate_();
}

void DesktopLifecycle::key(Key k) {
  if (key_) key_(k);
}

std::optional<std::pair<double, double>> window_to_game(double wx, double wy, int window_w, int window_h,
                                                        int pixel_w, int pixel_h, const GameArea& at,
                                                        int logical_w, int logical_h) {
  if (window_w <= 0 || window_h <= 0) return std::nullopt;
  return render::to_logical({at.scale, at.offset_x, at.offset_y}, wx * pixel_w / window_w,
                            wy * pixel_h / window_h, logical_w, logical_h);
}

std::pair<int, int> drawing_size(int w, int h, int largest) {
  if (w <= largest && h <= largest) return {w, h};
  const double fit = static_cast<double>(largest) / std::max(w, h);
  return {std::clamp(static_cast<int>(w * fit), 1, largest),
          std::clamp(static_cast<int>(h * fit), 1, largest)};
}

}  // namespace platform::sdl
