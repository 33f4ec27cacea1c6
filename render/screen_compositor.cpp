#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "render/renderer.h"

namespace render {

Viewport ScreenCompositor::fit(int width, int height) const {
  return fit(width, height, scene_->catalog().stage_width, scene_->catalog().stage_height);
}

bool ScreenCompositor::stale(int width, int height, const Viewport& vp) const {
  return !valid_ || !(stamp(*scene_, width, height, vp) == drawn_);
}

bool ScreenCompositor::compose(cairo_surface_t* target, const Viewport& vp) {
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
    throw std::invalid_argument("the screen is composed only into ARGB32 image surfaces");
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  if (!stale(w, h, vp)) return false;
  if (w != drawn_.width || h != drawn_.height) renderer_->fit_cache_to_screen(w, h);
  valid_ = false;
  plan_screen(*scene_, w, h, vp, renderer_->ink(), plan_);
  // What reaches past the game's edges (a zoomed figure, a sliding drawer) never shows in the
  // bars: the items are cut at the game's own pixels.
  const double gw = scene_->catalog().stage_width * vp.scale, gh = scene_->catalog().stage_height * vp.scale;
  renderer_->paint(plan_.items, target, Ground{vp.offset_x, vp.offset_y, gw, gh, plan_.area}, plan_.area.x0,
                   plan_.area.y0);
  valid_ = true;
  drawn_ = stamp(*scene_, w, h, vp);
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
