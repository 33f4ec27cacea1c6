#pragma once
#include <optional>
#include <utility>

#include "render/walk.h"

// Between the desktop window's units, its pixels and the game's coordinates.

namespace platform::sdl {

/// A point of the window (window units) in the game's logical coordinates, where the game stands
/// at `at` in the window's pixels (more than its size in window units on a high-density screen);
/// empty outside the game's area, on the bars around it.
std::optional<std::pair<double, double>> window_to_game(double wx, double wy, int window_w, int window_h,
                                                        int pixel_w, int pixel_h, const render::Viewport& at,
                                                        int logical_w, int logical_h);

/// The size the game is drawn at in a window of w x h pixels: the window's own, or when a side
/// is beyond `largest` the largest size of the window's shape within it (the picture is then
/// stretched over the window).
std::pair<int, int> drawing_size(int w, int h, int largest);

}  // namespace platform::sdl
