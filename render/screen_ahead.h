#pragma once
#include <cstdint>
#include <string>

#include "render/renderer.h"
#include "render/walk.h"
#include "scene/scene.h"

namespace render {

/// While the game's root stands on its first frame (the logo plays there), the screen of its
/// next frame (the title) is made ahead: planned on a scene of its own over the renderer's
/// catalog, which runs none of the game's scripts and which the game never sees, and its
/// rasters made in the raster threads' spare time, so the frame that hands over only composes.
///
/// It waits until the renderer has read the art (the plan then measures nothing), plans again
/// when the screen's size changes, and asks for no more than the cache holds beside the screen
/// shown now. Once the logo has handed over, the rasters the new screen does not show go.
class NextScreenAhead {
 public:
  explicit NextScreenAhead(Renderer& renderer) : renderer_(&renderer) {}

  /// After a frame of `game` composed at width x height device pixels and vp.
  void after_frame(const scene::Scene& game, int width, int height, const Viewport& vp);

 private:
  Renderer* renderer_;
  int planned_width_ = 0, planned_height_ = 0;
  int shown_frame_ = 0;
  ScreenPlan plan_;
};

/// A clip the player scales with a press (a zoom), and the two scales it is shown at.
struct ZoomClip {
  std::string path;  ///< from the root, as Clip::find takes it
  double near = 1, far = 1;
};

/// While the screen stands still, its look at the zoom it is not at is planned and its rasters
/// made in the raster threads' spare time, so that the press that zooms only composes. Planned
/// again whenever the screen has changed, for no more than the cache holds beside the screen
/// shown now; a frame's own rasters always come first (RasterWorkers::ahead).
class OtherZoomAhead {
 public:
  OtherZoomAhead(Renderer& renderer, ZoomClip zoom) : renderer_(&renderer), zoom_(std::move(zoom)) {}

  /// When the game idles, last composed at width x height device pixels and vp.
  void when_idle(scene::Scene& game, int width, int height, const Viewport& vp);

 private:
  Renderer* renderer_;
  ZoomClip zoom_;
  uint64_t planned_revision_ = 0;
  int planned_width_ = 0, planned_height_ = 0;
  ScreenPlan shown_, other_;
};

}  // namespace render
