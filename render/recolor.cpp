/*
 * Runs each pixel through apply_color(), undoing the alpha premultiplication before and redoing it
 * with the new alpha after; the caller owns the returned surface.
 */
#include "render/recolor.h"

#include <cairo.h>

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
    // On failure cairo returns an error surface rather than null.
    cairo_surface_destroy(dst);
    throw std::runtime_error("no memory to recolour a raster");
  }
  const int ss = cairo_image_surface_get_stride(src), ds = cairo_image_surface_get_stride(dst);
  const uint8_t* sp = cairo_image_surface_get_data(src);
  uint8_t* dp = cairo_image_surface_get_data(dst);
  auto byte = [](double v) { return static_cast<uint32_t>(std::lround(v)); };
  for (int y = 0; y < h; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(sp + static_cast<size_t>(y) * ss);
    auto* out = reinterpret_cast<uint32_t*>(dp + static_cast<size_t>(y) * ds);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = in[x];
      const double a = p >> 24;
      // Fully transparent pixels get 0 here instead of a division by zero.
      const double un = a > 0 ? 255.0 / a : 0.0;
      const Straight s =
          apply_color(c, {((p >> 16) & 0xFF) * un, ((p >> 8) & 0xFF) * un, (p & 0xFF) * un, a});
      // Stored red 64 at alpha 128 is 127.5 straight; if the settings only halve alpha to 64, red
      // is stored as 32. Channels are held to 255, so none exceeds its alpha or spills into the
      // next byte.
      const double k = s.a / 255.0;
      out[x] = (byte(s.a) << 24) | (byte(s.r * k) << 16) | (byte(s.g * k) << 8) | byte(s.b * k);
    }
  }
  cairo_surface_mark_dirty(dst);
  return dst;
}

}  // namespace render
