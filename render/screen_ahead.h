#pragma once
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
/// shown now.
class NextScreenAhead {
 public:
  explicit NextScreenAhead(Renderer& renderer) : renderer_(&renderer) {}

  /// After a frame of `game` composed at width x height device pixels and vp.
  void after_frame(const scene::Scene& game, int width, int height, const Viewport& vp);

 private:
  Renderer* renderer_;
  int planned_width_ = 0, planned_height_ = 0;
  ScreenPlan plan_;
};

}  // namespace render
