#pragma once
#include <string_view>

namespace platform {

/// The debug log: one line of text at a time, no level, no time stamp; never shown to the player.
class Log {
 public:
  virtual ~Log() = default;
  /// Writes one line.
  virtual void line(std::string_view text) = 0;
};

}  // namespace platform
