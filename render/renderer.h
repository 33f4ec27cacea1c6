#pragma once
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "platform/picture.h"
#include "render/walk.h"
#include "scene/catalog.h"
#include "scene/clip.h"
#include "scene/scene.h"

namespace render {

/// What lies under a screen's items, in device pixels of the target: the game's rectangle (white;
/// black around it), and the area the items may paint.
struct Ground {
  double x = 0, y = 0, width = 0, height = 0;
  PixelRect area;
};

/// The rows [first, second) of each band a width x height target is painted in on `threads`
/// threads: a few bands a thread, so that one crowded band does not hold the rest up, none
/// thinner than 16 rows or smaller than 32768 pixels.
[[nodiscard]] std::vector<std::pair<int, int>> paint_bands(int width, int height, int threads);

/// Draws clip trees from their vector art: each drawing is rasterised by librsvg at the device
/// scale it is shown at, cached (bounded by bytes), and composited 1:1 at whole device pixels.
///
/// Offsets are snapped to a quarter of a device pixel: the quarter becomes the raster's
/// sub-pixel phase (part of its cache key), the whole pixels its placement, so no raster is
/// ever resampled. Colour settings take the cheapest exact path: the raster as it is (with an
/// alpha), a tint painted through the raster's alpha as a mask, or, for any other multipliers
/// and offsets, a recoloured copy of the raster, cached beside it.
///
/// What is drawn where comes from the shared walk (render/walk.h) as a list of items; this class
/// only paints them. When a frame needs several rasters that are not cached (a shuffle shows many
/// new styles), worker threads make them together before the list is painted. The threads never
/// touch the clip tree, and are gone when paint() returns.
class Renderer {
 public:
  /// Opens the drawings' SVG files lazily; throws std::runtime_error naming a file that cannot
  /// be parsed or a drawing id it lacks, the first time that drawing is needed. The cache holds
  /// cache_bytes of rasters, or with kCacheFromScreen as much as fit_cache_to_screen() says.
  Renderer(const scene::Catalog& catalog, std::filesystem::path assets_dir,
           size_t cache_bytes = kCacheFromScreen);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws `clip` and everything visible inside it onto target (an ARGB32 image surface) at vp.
  /// The clip's own pose, visibility and colour settings are not applied; what falls outside the
  /// target is cut. `held`, if inside, draws pressed (a little darker).
  void draw(const scene::Clip& clip, cairo_surface_t* target, const Viewport& vp,
            const scene::Clip* held = nullptr);
  /// The same, with the viewport spelled out.
  void draw(const scene::Clip& clip, cairo_surface_t* target, double scale, double offset_x, double offset_y,
            const scene::Clip* held = nullptr) {
    draw(clip, target, Viewport{scale, offset_x, offset_y}, held);
  }

  /// Paints items of the walk onto target (an ARGB32 image surface), their pixels shifted by
  /// (dx, dy); what falls outside the target is cut. The target is painted in bands of rows, on
  /// the raster threads together, each band from the whole list.
  void paint(const std::vector<DrawItem>& items, cairo_surface_t* target, int dx = 0, int dy = 0);
  /// The same over a screen's ground, painted band by band with the items: black over the whole
  /// target, opaque white over the game's rectangle, and the items cut at the ground's area.
  void paint(const std::vector<DrawItem>& items, cairo_surface_t* target, const Ground& ground, int dx = 0,
             int dy = 0);
  /// The catalog whose drawings this renderer draws.
  [[nodiscard]] const scene::Catalog& catalog() const;
  /// The ink boxes the walk culls and windows with, from the same parsed art as the rasters.
  InkSource& ink();

  /// Checks that every drawing of the catalog can be found in its file; one message per fault.
  /// Waits until the worker threads have read the art (they start on it at construction).
  [[nodiscard]] std::vector<std::string> verify_drawings();
  /// Whether the worker threads have read every file of the catalog, so verify_drawings() and
  /// the drawings' first rasters wait for no file.
  [[nodiscard]] bool art_read() const;

  /// The cache bound that follows the screen (128 MB until a screen is known).
  static constexpr size_t kCacheFromScreen = 0;
  /// Screens of rasters a cache that follows the screen holds, where no cap cuts it: both zooms
  /// of the stage.
  static constexpr size_t kScreensCached = 12;
  /// Sizes a cache that follows the screen for a screen of width x height device pixels: both
  /// zooms of the whole screen, within a cap for the largest screens.
  void fit_cache_to_screen(int width, int height);
  /// The bytes the cache may hold.
  [[nodiscard]] size_t cache_bound() const;
  /// Bytes held by cached rasters now.
  [[nodiscard]] size_t cache_bytes() const;
  /// Bytes of the cached rasters that items are painted from, in their own colours (each once).
  [[nodiscard]] size_t cached_bytes(const std::vector<DrawItem>& items);
  /// Rasters made by librsvg so far (cache misses), for tests and benchmarks.
  [[nodiscard]] size_t rasterized() const;
  /// Rasters painted by the last draw().
  [[nodiscard]] size_t painted() const;
  /// Device pixels covered by the rasters painted by the last draw() (overlaps counted again).
  [[nodiscard]] size_t painted_area() const;
  /// Makes the rasters of items that the cache lacks in the worker threads' spare time, after
  /// any frame's and without the caller waiting; they join the cache at a later paint. Items
  /// whose rasters could cover more than max_bytes together (first come, first made) are left
  /// out. A later call replaces what this one asked for and was not begun yet. Nothing with one
  /// thread.
  void make_ahead(const std::vector<DrawItem>& items, size_t max_bytes = SIZE_MAX);
  /// Waits until what was asked for ahead is made, and caches it.
  void wait_ahead();
  /// Rasterises a frame's missing rasters on up to n threads (1: only on the caller's).
  void set_raster_threads(int n);
  /// Drops every cached raster.
  void clear_cache();
  /// Drops the cached rasters of drawings that none of items shows at its scale and phase, in
  /// any colour: for a screen that has gone for good, whose rasters would otherwise stay until
  /// the cache's bound pushed them out.
  void keep_only(const std::vector<DrawItem>& items);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The most bytes an item's raster can take: four a pixel over its bounds.
[[nodiscard]] inline size_t raster_bytes_bound(const DrawItem& item) {
  return item.bounds.empty() ? 0
                             : static_cast<size_t>(item.bounds.x1 - item.bounds.x0) *
                                   static_cast<size_t>(item.bounds.y1 - item.bounds.y0) * 4;
}

/// The whole screen (a scene's root) composed into pixels the caller owns, redrawn only when
/// something drawn has changed, so an idle game costs nothing, and then only where it changed.
///
/// A frame is stale when the scene's revision, the held control, the target's size, the
/// viewport or the scenes over the game differ from the last composed frame. A stale frame is planned whole
/// and compared with the last one: only the rectangles where items appeared, went, moved or changed colour
/// are drawn again (damage() lists them), the whole screen when the size or viewport changed.
/// The pixels are assumed to keep what was last composed into them; call invalidate() when
/// they did not.
class ScreenCompositor {
 public:
  ScreenCompositor(Renderer& renderer, const scene::Scene& scene) : renderer_(&renderer), scene_(&scene) {}

  /// Centres the logical screen in a width x height target at the largest whole-pixel-placed scale.
  [[nodiscard]] static Viewport fit(int width, int height, int logical_width, int logical_height) {
    return render::fit(width, height, logical_width, logical_height);
  }
  /// fit() for this scene's logical screen size.
  [[nodiscard]] Viewport fit(int width, int height) const;
  /// Whether compose() into a target of this size at vp, with scenes over the game whose key is
  /// over_key, would draw.
  [[nodiscard]] bool stale(int width, int height, const Viewport& vp, uint64_t over_key = 0) const;
  /// Draws the screen into premultiplied ARGB32 pixels (stride in bytes) if stale: black
  /// outside the game's area, white inside it under the root. Returns whether it drew.
  bool compose(uint8_t* pixels, int width, int height, int stride, const Viewport& vp);
  /// The same into an ARGB32 image surface, with scenes drawn over the game (the house ads), in
  /// painting order, each on the whole target at its own viewport; over_key is to change
  /// whenever anything they draw does.
  bool compose(cairo_surface_t* target, const Viewport& vp, const std::vector<PlacedScene>& over = {},
               uint64_t over_key = 0);
  /// Makes the next compose() draw the whole screen.
  void invalidate() { valid_ = false; }
  /// The rectangles of the target that the last compose() drew, which alone need showing.
  [[nodiscard]] const std::vector<PixelRect>& damage() const { return damage_; }

 private:
  // Draws the rectangle r of the screen planned in plan_ afresh.
  void draw_rect(cairo_surface_t* target, const PixelRect& r);

  Renderer* renderer_;
  const scene::Scene* scene_;
  bool valid_ = false;
  ScreenStamp drawn_;
  uint64_t drawn_over_ = 0;
  // The game's plan and that of the scenes over it (on the whole target), and the last frame's.
  ScreenPlan plan_, last_, over_, last_over_;
  std::vector<PixelRect> damage_;
  std::vector<DrawItem> game_items_, over_items_;  // kept between frames for their capacity
};

/// Draws a clip in its own coordinates (none of its own pose, visibility or colour settings)
/// over a width x height surface of opaque white, cut at the surface's edges. The caller owns
/// the surface; throws std::invalid_argument for a size outside 1..16384.
cairo_surface_t* draw_on_white(Renderer& renderer, const scene::Clip& clip, int width, int height);

/// Checks every drawing of the catalog against its file with art parsed for this call alone, so
/// that it can run on a thread of its own while a renderer draws; one message per fault.
[[nodiscard]] std::vector<std::string> verify_drawings(const scene::Catalog& catalog,
                                                       const std::filesystem::path& assets_dir);

/// Encodes an opaque ARGB32 surface as baseline JPEG (4:4:4) at a quality of 1..100; alpha is
/// dropped. Throws std::invalid_argument for another quality, std::runtime_error on failure.
std::vector<uint8_t> encode_jpeg(cairo_surface_t* surface, int quality);

/// The picture service on top of a renderer: white background, clip in its own coordinates.
class RendererPicture : public platform::Picture {
 public:
  explicit RendererPicture(Renderer& r) : renderer_(&r) {}
  /// The picture at once: every raster is made before this returns.
  std::vector<uint8_t> capture_jpeg(const scene::Clip& clip, int width, int height, int quality);
  void capture_jpeg(const scene::Clip& clip, int width, int height, int quality, JpegDone done) override {
    done(capture_jpeg(clip, width, height, quality));
  }

 private:
  Renderer* renderer_;
};

}  // namespace render
