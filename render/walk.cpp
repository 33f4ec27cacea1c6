/*
 * Flattens a tree of clips into a list of drawings to put on a target, each with its whole-pixel
 * position, sub-pixel phase, scale, colour and bounds. plan_screen() finds the game's area in the
 * window and calls walk(), which carries position and colour down the tree and drops what cannot
 * show. The viewport from fit() drives all of this, and to_logical() inverts it to turn window
 * positions back into logical coordinates.
 */
#include "render/walk.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_stack.h"
#include "scene/figure_parts.h"

namespace render {

namespace {

// Device placement of a clip's coordinates: device = offset + local * scale.
struct Xform {
  double ox, oy, sx, sy;
};

// Splits an offset into whole device pixels and a phase on the kPhaseSteps grid.
void snap(double v, int& whole, int& phase) {
  // The clamp keeps the later cast to int within range, even for an absurd offset.
  const double q = std::round(std::clamp(v, -1e9, 1e9) * kPhaseSteps);
  const double w = std::floor(q / kPhaseSteps);
  whole = static_cast<int>(w);
  // Flooring keeps the phase from going negative. If kPhaseSteps were 4, 10.3 would round to 41
  // steps, giving pixel 10 and phase 1, and -0.3 would round to -1 step, giving pixel -1 and phase
  // 3.
  phase = static_cast<int>(q - w * kPhaseSteps);
}

// The settings a child is drawn with inside its parent: its own colour settings, then its pose
// alpha, then everything above it.
scene::ColorSettings child_color(const scene::ColorSettings& above, const scene::Clip& c) {
  scene::ColorSettings own = c.color();
  const double a = c.pose().alpha;
  // The pose alpha scales the offset as well as the factor, so it fades the alpha that the clip's
  // own settings produce as a whole.
  if (a != 1) {
    own.alpha_mul *= a;
    own.alpha_off *= a;
  }
  return above.concat(own);
}

// Goes depth first and lists a clip's own drawing before those of its children, so the output
// keeps the tree's order. The flag later passes down to everything below a clip that sets it.
struct Walker {
  int width, height;
  const scene::Clip* held;
  const scene::Clip* stage;
  InkSource& ink;
  std::vector<DrawItem>& out;

  void clip(const scene::Clip& c, const Xform& t, const scene::ColorSettings& color, bool later) {
    // Entering the stage clears the flag inherited from outside; a control, meaning a clip that
    // listens for a press or a click, sets it again for itself and its content.
    if (&c == stage) later = false;
    later = later || c.listens(scene::Event::kPress) || c.listens(scene::Event::kClick);
    if (c.drawing()) drawing(*c.drawing(), t, color, later);
    for (const auto& k : c.children()) {
      if (!k->visible()) continue;
      const scene::Pose& p = k->pose();
      // A zero scale flattens the child to nothing, so its whole branch is left out.
      if (p.scale_x == 0 || p.scale_y == 0) continue;
      // With a parent at offset 10 and scale 2, a child at x 5 with scale 0.5 gets offset 10 + 5 *
      // 2 = 20 and scale 1.
      const Xform kt{t.ox + p.x * t.sx, t.oy + p.y * t.sy, t.sx * p.scale_x, t.sy * p.scale_y};
      scene::ColorSettings kc = child_color(color, *k);
      if (k.get() == held) {
        // The held clip is darkened on top of its finished colour, and its descendants inherit the
        // shade.
        scene::ColorSettings shade;
        shade.red_mul = shade.green_mul = shade.blue_mul = kPressedShade;
        kc = shade.concat(kc);
      }
      clip(*k, kt, kc, later);
    }
  }

  void drawing(const scene::Drawing& d, const Xform& t, const scene::ColorSettings& color, bool later) {
    DrawItem item;
    item.path = color_path(color);
    item.later = later;
    // Leaves before the ink is asked for, so an invisible drawing is not measured.
    if (item.path == ColorPath::kSkip) return;
    item.drawing = &d;
    item.sx = t.sx;
    item.sy = t.sy;
    item.color = color;
    snap(t.ox, item.x, item.phase_x);
    snap(t.oy, item.y, item.phase_y);
    const PixelRect b =
        device_bounds(ink.ink(d), t.sx, t.sy, phase_offset(item.phase_x), phase_offset(item.phase_y));
    const double ix = item.x, iy = item.y;
    // Bounds are relative to the placement pixel and exclude their far edge, so a right edge
    // landing exactly on 0 is already off the target.
    if (b.empty() || ix + b.x1 <= 0 || iy + b.y1 <= 0 || ix + b.x0 >= width || iy + b.y0 >= height) return;
    // Only the part on the target is made of a drawing that reaches beyond it.
    const PixelRect on_target{-item.x, -item.y, width - item.x, height - item.y};
    // The target is expressed relative to the placement pixel: for an item at x -30 on a target
    // 100 wide, the visible columns run from 30 to 130.
    if (b.x0 < on_target.x0 || b.y0 < on_target.y0 || b.x1 > on_target.x1 || b.y1 > on_target.y1) {
      item.windowed = true;
      item.window = cut(b, on_target);
    }
    item.bounds = item.windowed ? item.window : b;
    out.push_back(item);
  }
};

}  // namespace

PixelRect device_bounds(const Box& ink, double sx, double sy, double px, double py) {
  if (ink.w <= 0 || ink.h <= 0) return {};
  // The phase is added after scaling because it is in device pixels. Ink from 10 to 15 at scale 2
  // and phase 0.25 spans 20.25 to 30.25, which gives 19 to 32 with rounding outwards and the extra
  // pixel on each side.
  const double ax = ink.x * sx + px, bx = (ink.x + ink.w) * sx + px;
  const double ay = ink.y * sy + py, by = (ink.y + ink.h) * sy + py;
  // Taking the smaller and the larger edge handles negative scales, which swap them.
  auto lo = [](double a, double b) { return std::floor(std::min(a, b)) - 1; };
  auto hi = [](double a, double b) { return std::ceil(std::max(a, b)) + 1; };
  auto clamp = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
  return {clamp(lo(ax, bx)), clamp(lo(ay, by)), clamp(hi(ax, bx)), clamp(hi(ay, by))};
}

ColorPath color_path(const scene::ColorSettings& c) {
  const bool plain_alpha = c.alpha_off == 0 && c.alpha_mul >= 0 && c.alpha_mul <= 1;
  // Alpha is linear in the source alpha, so its largest result lies at 0 or 255; if neither end is
  // above zero, nothing can show.
  if (std::max(c.alpha_off, 255 * c.alpha_mul + c.alpha_off) <= 0) return ColorPath::kSkip;
  // With all three colour factors at zero the source colours drop out and the offsets alone give
  // one flat colour. This test and the next need plain alpha, so other alpha settings take the
  // general path.
  if (plain_alpha && c.red_mul == 0 && c.green_mul == 0 && c.blue_mul == 0) return ColorPath::kTint;
  if (plain_alpha && c.red_mul == 1 && c.green_mul == 1 && c.blue_mul == 1 && c.red_off == 0 &&
      c.green_off == 0 && c.blue_off == 0)
    return ColorPath::kPlain;
  return ColorPath::kGeneral;
}

void walk(const scene::Clip& clip, const Viewport& vp, int width, int height, const scene::Clip* held,
          InkSource& ink, std::vector<DrawItem>& out) {
  // Where there is a stage, all that lies outside it may come later; within it, only controls.
  const scene::Clip* stage = clip.find(scene::kStagePath);
  Walker w{width, height, held, stage, ink, out};
  // The starting flag is true only when there is a stage; without one, controls alone are marked
  // as later.
  w.clip(clip, Xform{vp.offset_x, vp.offset_y, vp.scale, vp.scale}, scene::ColorSettings{}, stage != nullptr);
}

Viewport fit(int width, int height, int logical_width, int logical_height) {
  // Without a usable size the default viewport is returned.
  if (width <= 0 || height <= 0 || logical_width <= 0 || logical_height <= 0) return {};
  // The smaller ratio makes the whole logical area fit. A 1080 by 2000 window for 540 by 960 has
  // ratios 2 and 2.08, so the scale is 2 with margins of 0 and 40.
  const double scale =
      std::min(static_cast<double>(width) / logical_width, static_cast<double>(height) / logical_height);
  // Whole-pixel margins keep every raster on whole device pixels.
  return {scale, std::floor((width - logical_width * scale) / 2),
          std::floor((height - logical_height * scale) / 2)};
}

std::optional<std::pair<double, double>> to_logical(const Viewport& vp, double x, double y, int logical_width,
                                                    int logical_height) {
  // Prevents a division by zero for a viewport that shows nothing.
  if (vp.scale <= 0) return std::nullopt;
  const double gx = (x - vp.offset_x) / vp.scale, gy = (y - vp.offset_y) / vp.scale;
  // The far edges are excluded: a logical width of 540 accepts positions from 0 up to but not
  // including 540.
  if (gx < 0 || gy < 0 || gx >= logical_width || gy >= logical_height) return std::nullopt;
  return std::make_pair(gx, gy);
}

PixelRect game_area(const Viewport& vp, int width, int height, int logical_width, int logical_height) {
  const double gw = logical_width * vp.scale, gh = logical_height * vp.scale;
  const int x0 = std::clamp(static_cast<int>(std::floor(vp.offset_x)), 0, std::max(width, 0));
  const int y0 = std::clamp(static_cast<int>(std::floor(vp.offset_y)), 0, std::max(height, 0));
  // Using x0 as the lower limit keeps the rectangle from turning inside out; at worst it is empty.
  const int x1 = std::clamp(static_cast<int>(std::ceil(vp.offset_x + gw)), x0, std::max(width, x0));
  const int y1 = std::clamp(static_cast<int>(std::ceil(vp.offset_y + gh)), y0, std::max(height, y0));
  return {x0, y0, x1, y1};
}

ScreenStamp stamp(const scene::Scene& scene, int width, int height, const Viewport& vp) {
  // Gathers the scene's revision, its held clip, the window size and the viewport, all of which
  // affect what plan_screen() produces.
  return {scene.revision(), scene.held(), width, height, vp};
}

void plan_screen(const scene::Scene& scene, int width, int height, const Viewport& vp, InkSource& ink,
                 ScreenPlan& out) {
  out.vp = vp;
  // The plan is refilled in place, so old items must go before either early return below.
  out.items.clear();
  const auto& catalog = scene.catalog();
  out.area = game_area(vp, width, height, catalog.stage_width, catalog.stage_height);
  const scene::Clip* root = scene.root_ptr();
  if (!root || out.area.empty()) return;
  // Offsets are made relative to the area's corner, so item positions count from there and not
  // from the window's corner. With a top margin of 40, the offset passed on is 0.
  walk(*root, Viewport{vp.scale, vp.offset_x - out.area.x0, vp.offset_y - out.area.y0},
       out.area.x1 - out.area.x0, out.area.y1 - out.area.y0, scene.held(), ink, out.items);
}

std::vector<PlacedScene> place_ads(const platform::SceneStack& scenes, const Viewport& vp) {
  std::vector<PlacedScene> out;
  if (const platform::AdOverlay* b = scenes.banner())
    out.push_back(
        {b->scene.get(),
         {vp.scale, std::round(vp.offset_x + b->x * vp.scale), std::round(vp.offset_y + b->y * vp.scale)}});
  // The interstitial uses the game's viewport unchanged, while the banner's own position is scaled
  // and rounded to whole pixels. Both entries hold plain pointers, so the overlays must outlive
  // the list.
  if (const platform::AdOverlay* i = scenes.interstitial()) out.push_back({i->scene.get(), vp});
  return out;
}

}  // namespace render
