#include "render/recolor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace render {

cairo_surface_t* recolor(cairo_surface_t* src, const scene::ColorSettings& c) {
  cairo_surface_flush(src);
  const int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
  cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(dst) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(dst);
    throw std::runtime_error("no memory to recolour a raster");
  }
  const int ss = cairo_image_surface_get_stride(src), ds = cairo_image_surface_get_stride(dst);
  const uint8_t* sp = cairo_image_surface_get_data(src);
  uint8_t* dp = cairo_image_surface_get_data(dst);
  auto held = [](double v) { return std::clamp(v, 0.0, 255.0); };
  for (int y = 0; y < h; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(sp + static_cast<size_t>(y) * ss);
    auto* out = reinterpret_cast<uint32_t*>(dp + static_cast<size_t>(y) * ds);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = in[x];
      const double a = p >> 24;
      // Premultiplied in, straight colour for the settings, premultiplied out.
      const double un = a > 0 ? 255.0 / a : 0.0;
      const double r = held(((p >> 16) & 0xFF) * un * c.red_mul + c.red_off);
      const double g = held(((p >> 8) & 0xFF) * un * c.green_mul + c.green_off);
      const double b = held((p & 0xFF) * un * c.blue_mul + c.blue_off);
      const double na = held(a * c.alpha_mul + c.alpha_off);
      const double k = na / 255.0;
      auto byte = [](double v) { return static_cast<uint32_t>(std::lround(v)); };
      out[x] = (byte(na) << 24) | (byte(r * k) << 16) | (byte(g * k) << 8) | byte(b * k);
    }
  }
  cairo_surface_mark_dirty(dst);
  return dst;
}

}  // namespace render
