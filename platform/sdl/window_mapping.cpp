/*
 * Scales window points to pixels before the renderer's mapping takes them, and shrinks oversized
 * drawing sizes in proportion, keeping no state.
 */
#include "platform/sdl/window_mapping.h"

#include <algorithm>

namespace platform::sdl {

std::optional<std::pair<double, double>> window_to_game(double wx, double wy, int window_w, int window_h,
                                                        int pixel_w, int pixel_h, const render::Viewport& at,
                                                        int logical_w, int logical_h) {
  // Both sizes are divisors below.
  if (window_w <= 0 || window_h <= 0) return std::nullopt;
  // With 800 units across 1600 pixels, wx 100 becomes pixel 200.
  return render::to_logical(at, wx * pixel_w / window_w, wy * pixel_h / window_h, logical_w, logical_h);
}

std::pair<int, int> drawing_size(int w, int h, int largest) {
  if (w <= largest && h <= largest) return {w, h};
  const double fit = static_cast<double>(largest) / std::max(w, h);
  // The cast truncates: 5000 x 1 with largest 1000 gives height 0.2, so 0, which the lower bound
  // lifts to 1.
  return {std::clamp(static_cast<int>(w * fit), 1, largest),
          std::clamp(static_cast<int>(h * fit), 1, largest)};
}

}  // namespace platform::sdl
