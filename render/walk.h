#pragma once
// What a frame draws where, worked out once for every painter: the desktop paints the list with
// cairo from librsvg's rasters, the browser with its canvas from its own. Nothing here draws, so
// this needs no graphics library and both builds compile it alike.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "scene/catalog.h"
#include "scene/clip.h"
#include "scene/color_settings.h"
#include "scene/scene.h"

namespace platform {
class SceneStack;
}

namespace render {

/// A rectangle of drawing coordinates.
struct Box {
  double x = 0, y = 0, w = 0, h = 0;
};

/// Whole device pixels [x0, x1) x [y0, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  [[nodiscard]] bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool operator==(const PixelRect&) const = default;
};

/// The pixels in both a and b.
[[nodiscard]] inline PixelRect cut(const PixelRect& a, const PixelRect& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
/// Whether a and b share a pixel.
[[nodiscard]] inline bool overlap(const PixelRect& a, const PixelRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

/// Where a clip's coordinates land on a device target: (x, y) goes to device pixel
/// (offset_x + x * scale, offset_y + y * scale).
struct Viewport {
  double scale = 1, offset_x = 0, offset_y = 0;
  bool operator==(const Viewport&) const = default;
};

/// Sub-pixel phases per device pixel: offsets are snapped to this grid, and each phase of a
/// drawing is a raster of its own, so no raster is ever resampled.
constexpr int kPhaseSteps = 4;

/// The offset of a phase, in device pixels.
[[nodiscard]] inline double phase_offset(int phase) {
  return static_cast<double>(phase) / kPhaseSteps;
}

/// The pixels that the ink box covers when drawn at scale (sx, sy) from the phase (px, py),
/// widened by one pixel for antialiasing.
PixelRect device_bounds(const Box& ink, double sx, double sy, double px, double py);

/// The ways a raster is drawn with colour settings, fastest first.
enum class ColorPath {
  kSkip,     ///< nothing shows (alpha 0)
  kPlain,    ///< the raster as it is, at an alpha
  kTint,     ///< one colour through the raster's alpha, at an alpha
  kGeneral,  ///< per-pixel multipliers and offsets
};

/// Which path draws a raster with these settings exactly.
ColorPath color_path(const scene::ColorSettings& c);

/// The ink bounds of drawings in their own coordinates (empty when a drawing draws nothing).
class InkSource {
 public:
  virtual ~InkSource() = default;
  /// May throw std::runtime_error naming the drawing's file when its ink cannot be known.
  virtual Box ink(const scene::Drawing& d) = 0;
};

/// One drawing to paint: which raster (drawing, scale, phase, and the window of it that shows
/// when it reaches past the target) and where its origin lands, with the colour settings it is
/// painted with.
struct DrawItem {
  const scene::Drawing* drawing = nullptr;
  double sx = 1, sy = 1;
  int phase_x = 0, phase_y = 0;
  bool windowed = false;
  PixelRect window;  ///< pixels relative to the placement pixel, when windowed
  int x = 0, y = 0;  ///< the placement pixel: the drawing's origin less its phase
  PixelRect bounds;  ///< the pixels its raster can cover, relative to the placement pixel
  scene::ColorSettings color;
  ColorPath path = ColorPath::kPlain;
  /// May come a frame later: a painter that makes its rasters in the background may show the
  /// rest of the screen while this one is made. Everything outside the stage (the panels, their
  /// decorations, the buttons) is, and inside a clip that listens for presses or clicks (a
  /// swatch, a button); the stage's figure and background, which a shuffle or a style changes
  /// together, are not, so that they change whole.
  bool later = false;
  /// The raster a painter paints it from, where it may choose among several (a stand-in at
  /// another scale while the item's own is made); 0 where there is no choice. Items painted from
  /// different rasters paint different pixels.
  int source = 0;
};

/// A held control is drawn a little darker.
constexpr double kPressedShade = 0.8;

/// Everything visible inside `clip` (its own pose, visibility and colour settings not applied),
/// in painting order, on a width x height target at vp: hidden subtrees and drawings that end
/// up wholly off the target or fully transparent are left out. `held`, if inside, is darkened.
void walk(const scene::Clip& clip, const Viewport& vp, int width, int height, const scene::Clip* held,
          InkSource& ink, std::vector<DrawItem>& out);

/// Centres a logical screen in a width x height target at the largest scale that fits, with
/// margins of whole pixels.
[[nodiscard]] Viewport fit(int width, int height, int logical_width, int logical_height);

/// A device pixel of a target in the logical coordinates that vp places there; empty outside
/// the logical_width x logical_height area (on the bars around the game).
[[nodiscard]] std::optional<std::pair<double, double>> to_logical(const Viewport& vp, double x, double y,
                                                                  int logical_width, int logical_height);

/// A scene shown over the game, and where it stands on the target.
struct PlacedScene {
  const scene::Scene* scene = nullptr;
  Viewport vp;
};

/// The house ads over the game at vp, in painting order: the banner, its corner on a whole
/// device pixel so that its rasters need no phase of their own, then the interstitial over
/// everything, standing where the game does.
[[nodiscard]] std::vector<PlacedScene> place_ads(const platform::SceneStack& scenes, const Viewport& vp);

/// The device pixels of the game's own area inside a target, cut to it.
[[nodiscard]] PixelRect game_area(const Viewport& vp, int width, int height, int logical_width,
                                  int logical_height);

/// A whole screen to paint: black bars outside `area`, white inside it, then the items, whose
/// pixels are relative to the area's top-left corner (the tree is walked on a view of the game's
/// own pixels, so nothing that reaches past its edges shows in the bars).
struct ScreenPlan {
  Viewport vp;
  PixelRect area;
  std::vector<DrawItem> items;
};

/// What a composed screen showed; a screen whose stamp is unchanged need not be drawn again.
struct ScreenStamp {
  uint64_t revision = 0;
  const scene::Clip* held = nullptr;
  int width = 0, height = 0;
  Viewport vp;
  bool operator==(const ScreenStamp&) const = default;
};

/// The stamp of the scene's screen on a width x height target at vp.
[[nodiscard]] ScreenStamp stamp(const scene::Scene& scene, int width, int height, const Viewport& vp);

/// Plans the scene's whole screen on a width x height target at vp.
void plan_screen(const scene::Scene& scene, int width, int height, const Viewport& vp, InkSource& ink,
                 ScreenPlan& out);

}  // namespace render
