#include <algorithm>
#include <stdexcept>
#include <vector>

#include "render/renderer.h"

namespace render {

cairo_surface_t* draw_on_white(Renderer& renderer, const scene::Clip& clip, int width, int height) {
  platform::require_picture_size(width, height);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    throw std::runtime_error("no memory for a picture");
  }
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  try {
    // Walked as on a screen of at least the game's logical size, so that a drawing reaching
    // past the picture's edge is cut as the screen at scale 1 cuts it and its raster there is
    // the same one: a save right after a change then makes no raster the screen has not.
    const scene::Catalog& c = renderer.catalog();
    std::vector<DrawItem> items;
    walk(clip, Viewport{}, std::max(width, c.stage_width), std::max(height, c.stage_height), nullptr,
         renderer.ink(), items);
    renderer.paint(items, s);
  } catch (...) {
    cairo_surface_destroy(s);
    throw;
  }
  return s;
}

std::vector<uint8_t> RendererPicture::capture_jpeg(const scene::Clip& clip, int width, int height,
                                                   int quality) {
  cairo_surface_t* s = draw_on_white(*renderer_, clip, width, height);
  struct Release {
    cairo_surface_t* s;
    ~Release() { cairo_surface_destroy(s); }
  } release{s};
  return encode_jpeg(s, quality);
}

}  // namespace render
