#pragma once

namespace platform {

/// Random numbers for the game's choices.
class Random {
 public:
  virtual ~Random() = default;
  /// A real number in [0, 1).
  virtual double next() = 0;
};

}  // namespace platform
