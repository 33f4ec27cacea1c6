#include "render/screen_ahead.h"

namespace render {

void NextScreenAhead::after_frame(const scene::Scene& game, int width, int height, const Viewport& vp) {
  if (game.root().current_frame() != 1 || (width == planned_width_ && height == planned_height_)) return;
  const scene::Catalog& catalog = renderer_->catalog();
  const scene::ClipClass* root = catalog.find_class(catalog.root_class);
  if (!root || root->frame_count < 2 || !renderer_->art_read()) return;
  planned_width_ = width;
  planned_height_ = height;
  // Only as much as the cache holds beside the screen shown now: more would push the first of
  // the next screen's rasters out again, or the shown screen's own, before the next one comes.
  plan_screen(game, width, height, vp, renderer_->ink(), plan_);
  size_t shown = 0;
  for (const DrawItem& item : plan_.items) shown += raster_bytes_bound(item);
  const size_t bound = renderer_->cache_bound();
  scene::Scene next(catalog);
  next.start();
  next.root().show_frame(2);
  plan_screen(next, width, height, vp, renderer_->ink(), plan_);
  renderer_->make_ahead(plan_.items, bound > shown ? bound - shown : 0);
}

}  // namespace render
