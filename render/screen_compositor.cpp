#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "render/damage.h"
#include "render/renderer.h"

namespace render {

namespace {

// A view of the target's pixels in r, sharing them; the caller destroys it.
cairo_surface_t* view(cairo_surface_t* target, const PixelRect& r) {
  const int stride = cairo_image_surface_get_stride(target);
  return cairo_image_surface_create_for_data(
      cairo_image_surface_get_data(target) + static_cast<ptrdiff_t>(r.y0) * stride + r.x0 * 4,
      CAIRO_FORMAT_ARGB32, r.x1 - r.x0, r.y1 - r.y0, stride);
}

struct Release {
  cairo_surface_t* s;
  ~Release() { cairo_surface_destroy(s); }
};

}  // namespace

Viewport ScreenCompositor::fit(int width, int height) const {
  return fit(width, height, scene_->catalog().stage_width, scene_->catalog().stage_height);
}

bool ScreenCompositor::stale(int width, int height, const Viewport& vp, uint64_t over_key) const {
  return !valid_ || !(stamp(*scene_, width, height, vp) == drawn_) || over_key != drawn_over_;
}

void ScreenCompositor::draw_rect(cairo_surface_t* target, const PixelRect& r) {
  // Painted at whole-pixel offsets of the same target, a rectangle comes out as the same pixels
  // as the whole screen painted at once: black, the white game with its edges, the game's items
  // cut at its own pixels (what reaches past them, a zoomed figure or a sliding drawer, never
  // shows in the bars), then the scenes over it.
  cairo_surface_t* part = view(target, r);
  Release release{part};
  const Viewport& vp = plan_.vp;
  const double gw = scene_->catalog().stage_width * vp.scale, gh = scene_->catalog().stage_height * vp.scale;
  const PixelRect& a = plan_.area;
  const int dx = a.x0 - r.x0, dy = a.y0 - r.y0;
  renderer_->paint(game_items_, part,
                   Ground{vp.offset_x - r.x0, vp.offset_y - r.y0, gw, gh,
                          PixelRect{a.x0 - r.x0, a.y0 - r.y0, a.x1 - r.x0, a.y1 - r.y0}},
                   dx, dy);
  if (!over_items_.empty()) renderer_->paint(over_items_, part, over_.area.x0 - r.x0, over_.area.y0 - r.y0);
}

bool ScreenCompositor::compose(cairo_surface_t* target, const Viewport& vp,
                               const std::vector<PlacedScene>& over, uint64_t over_key) {
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
    throw std::invalid_argument("the screen is composed only into ARGB32 image surfaces");
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  if (!stale(w, h, vp, over_key)) return false;
  const bool sized = w == drawn_.width && h == drawn_.height;
  if (!sized) renderer_->fit_cache_to_screen(w, h);
  // The pixels keep the last frame only when it was drawn whole into a target of this size at
  // this viewport; anything else draws the whole screen.
  const bool from_last = valid_ && sized && vp == drawn_.vp;
  valid_ = false;
  std::swap(plan_, last_);
  std::swap(over_, last_over_);
  plan_screen(*scene_, w, h, vp, renderer_->ink(), plan_);
  const PixelRect whole{0, 0, w, h};
  // The scenes over the game stand on the whole target, their items placed from its corner.
  over_.vp = vp;
  over_.area = whole;
  over_.items.clear();
  for (const PlacedScene& s : over)
    walk(s.scene->root(), s.vp, w, h, s.scene->held(), renderer_->ink(), over_.items);
  if (from_last)
    damage_ = render::damage(last_, plan_, last_over_, over_, whole);
  else
    damage_.assign(1, whole);
  cairo_surface_flush(target);
  // Every rectangle is painted from the items that touch any of them (each cuts the others'
  // away), so that the rasters they lack are all made together, on every raster thread, by the
  // first.
  touching(plan_, damage_, game_items_);
  touching(over_, damage_, over_items_);
  for (const PixelRect& r : damage_) draw_rect(target, r);
  cairo_surface_mark_dirty(target);
  valid_ = true;
  drawn_ = stamp(*scene_, w, h, vp);
  drawn_over_ = over_key;
  return true;
}

bool ScreenCompositor::compose(uint8_t* pixels, int width, int height, int stride, const Viewport& vp) {
  if (!pixels || width <= 0 || height <= 0 || stride < width * 4 || stride % 4 != 0)
    throw std::invalid_argument(
        "screen pixels need a positive size and a stride of at least 4 bytes a pixel");
  if (!stale(width, height, vp)) return false;
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
  Release release{s};
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
    throw std::invalid_argument("screen pixels cannot be drawn into at this size and stride");
  return compose(s, vp);
}

}  // namespace render
