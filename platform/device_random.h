#pragma once
#include <cstdint>
#include <random>

#include "platform/random.h"

namespace platform {

/// Random numbers seeded from the device's own source of randomness.
class DeviceRandom : public Random {
 public:
  DeviceRandom() : engine_(std::random_device{}()) {}
  // The top 53 bits as a fraction: every value in [0, 1) and never 1 itself, which rounding in a
  // distribution can give.
  double next() override { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 engine_;
};

}  // namespace platform
