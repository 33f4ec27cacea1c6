#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "render/renderer.h"

namespace render {

Viewport ScreenCompositor::fit(int width, int height, int logical_width, int logical_height) {
  if (width <= 0 || height <= 0 || logical_width <= 0 || logical_height <= 0) return {};
  const double scale =
      std::min(static_cast<double>(width) / logical_width, static_cast<double>(height) / logical_height);
  // Whole-pixel margins keep every raster on whole device pixels.
  return {scale, std::floor((width - logical_width * scale) / 2),
          std::floor((height - logical_height * scale) / 2)};
}

Viewport ScreenCompositor::fit(int width, int height) const {
  return fit(width, height, scene_->catalog().stage_width, scene_->catalog().stage_height);
}

bool ScreenCompositor::stale(int width, int height, const Viewport& vp) const {
  return !valid_ || scene_->revision() != revision_ || scene_->held() != held_ || width != width_ ||
         height != height_ || !(vp == vp_);
}

bool ScreenCompositor::compose(cairo_surface_t* target, const Viewport& vp) {
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
    throw std::invalid_argument("the screen is composed only into ARGB32 image surfaces");
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  if (!stale(w, h, vp)) return false;
  valid_ = false;
  cairo_t* cr = cairo_create(target);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  const double gw = scene_->catalog().stage_width * vp.scale, gh = scene_->catalog().stage_height * vp.scale;
  cairo_rectangle(cr, vp.offset_x, vp.offset_y, gw, gh);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  if (const scene::Clip* root = scene_->root_ptr()) {
    // The tree is drawn into a view of the game's own pixels alone: what reaches past the game's
    // edges (a zoomed figure, a sliding drawer) must never show in the bars beside it.
    const int x0 = std::clamp(static_cast<int>(std::floor(vp.offset_x)), 0, w);
    const int y0 = std::clamp(static_cast<int>(std::floor(vp.offset_y)), 0, h);
    const int x1 = std::clamp(static_cast<int>(std::ceil(vp.offset_x + gw)), x0, w);
    const int y1 = std::clamp(static_cast<int>(std::ceil(vp.offset_y + gh)), y0, h);
    if (x1 > x0 && y1 > y0) {
      cairo_surface_flush(target);
      const int stride = cairo_image_surface_get_stride(target);
      cairo_surface_t* game = cairo_image_surface_create_for_data(
          cairo_image_surface_get_data(target) + static_cast<ptrdiff_t>(y0) * stride + x0 * 4,
          CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0, stride);
      struct Release {
        cairo_surface_t* s;
        ~Release() { cairo_surface_destroy(s); }
      } release{game};
      renderer_->draw(*root, game, Viewport{vp.scale, vp.offset_x - x0, vp.offset_y - y0}, scene_->held());
      cairo_surface_mark_dirty(target);
    }
  }
  valid_ = true;
  revision_ = scene_->revision();
  held_ = scene_->held();
  width_ = w;
  height_ = h;
  vp_ = vp;
  return true;
}

bool ScreenCompositor::compose(uint8_t* pixels, int width, int height, int stride, const Viewport& vp) {
  if (!pixels || width <= 0 || height <= 0 || stride < width * 4 || stride % 4 != 0)
    throw std::invalid_argument(
        "screen pixels need a positive size and a stride of at least 4 bytes a pixel");
  if (!stale(width, height, vp)) return false;
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
  struct Release {
    cairo_surface_t* s;
    ~Release() { cairo_surface_destroy(s); }
  } release{s};
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
    throw std::invalid_argument("screen pixels cannot be drawn into at this size and stride");
  return compose(s, vp);
}

}  // namespace render
