#pragma once
#include <algorithm>

#include "scene/color_settings.h"

typedef struct _cairo_surface cairo_surface_t;

namespace render {

/// A pixel's straight (not premultiplied) channels, 0..255.
struct Straight {
  double r = 0, g = 0, b = 0, a = 0;
};

/// The one formula of colour settings, for every painter: each straight channel multiplied and
/// offset, held in 0..255. Painters that keep premultiplied pixels divide before and multiply after.
[[nodiscard]] inline Straight apply_color(const scene::ColorSettings& c, const Straight& p) {
  auto held = [](double v) { return std::clamp(v, 0.0, 255.0); };
  return {held(p.r * c.red_mul + c.red_off), held(p.g * c.green_mul + c.green_off),
          held(p.b * c.blue_mul + c.blue_off), held(p.a * c.alpha_mul + c.alpha_off)};
}

/// Applies colour settings to every pixel of src (premultiplied ARGB32) into a new surface of
/// the same size.
cairo_surface_t* recolor(cairo_surface_t* src, const scene::ColorSettings& c);

}  // namespace render
