/*
 * Reports the build's processor family and passes the app's name to a title sink; name and sink
 * may arrive in either order, since each setter checks for the other.
 */
#include "platform/sdl/desktop_lifecycle.h"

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

}  // namespace platform::sdl
