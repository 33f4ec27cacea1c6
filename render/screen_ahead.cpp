#include "render/screen_ahead.h"

namespace render {

void NextScreenAhead::after_frame(const scene::Scene& game, int width, int height, const Viewport& vp) {
  const int frame = game.root().current_frame();
  if (frame != 1 && shown_frame_ == 1) {
    // The logo never comes back: its rasters, a third of the cache at the title, go now rather
    // than when the cache's bound would push them out.
    plan_screen(game, width, height, vp, renderer_->ink(), plan_);
    renderer_->keep_only(plan_.items);
  }
  shown_frame_ = frame;
  if (frame != 1 || (width == planned_width_ && height == planned_height_)) return;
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

void OtherZoomAhead::when_idle(scene::Scene& game, int width, int height, const Viewport& vp) {
  if (zoom_.path.empty() || !renderer_->art_read()) return;
  const uint64_t revision = game.revision();
  if (revision == planned_revision_ && width == planned_width_ && height == planned_height_) return;
  planned_revision_ = revision;
  planned_width_ = width;
  planned_height_ = height;
  scene::Clip* clip = game.root().find(zoom_.path);
  if (!clip) return;
  const scene::Pose pose = clip->pose();
  double other = 0;
  if (pose.scale_x == zoom_.near && pose.scale_y == zoom_.near)
    other = zoom_.far;
  else if (pose.scale_x == zoom_.far && pose.scale_y == zoom_.far)
    other = zoom_.near;
  else
    return;
  plan_screen(game, width, height, vp, renderer_->ink(), shown_);
  // What the shown screen's rasters take, not their ink boxes' bounds: those are far larger for
  // art cut by clip paths, and left too little for the other zoom, whose first toggle then made
  // a good part of its rasters in its own frame.
  const size_t shown = renderer_->cached_bytes(shown_.items);
  // Both zooms of the stage take about the screens a cache that follows the screen holds. A
  // cache capped below that (the largest screens) loses the one zoom's to the other's at each
  // toggle whatever is made ahead: at 2160x3840 (a run each), made ahead, the toggle was no
  // faster and 86 MB more stayed resident.
  const size_t bound = renderer_->cache_bound();
  const size_t screen = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (bound <= shown || bound < Renderer::kScreensCached * screen) return;
  {
    struct Back {
      scene::Scene& game;
      scene::Clip& clip;
      const scene::Pose& pose;
      uint64_t revision;
      ~Back() {
        clip.set_scale(pose.scale_x, pose.scale_y);
        game.restore_revision(revision);
      }
    } back{game, *clip, pose, revision};
    clip->set_scale(other, other);
    plan_screen(game, width, height, vp, renderer_->ink(), other_);
  }
  renderer_->make_ahead(other_.items, bound - shown);
}

}  // namespace render
