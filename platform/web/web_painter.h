#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/picture.h"
#include "render/raster_cache.h"
#include "render/walk.h"
#include "scene/catalog.h"
#include "scene/cbor.h"

namespace platform::web {

/// Paints the walk's items into the page's canvases from rasters that the page paints from the
/// art's display lists, one per drawing, scale, phase and window, at whole device pixels.
///
/// The page makes its rasters in the background, so a raster is asked for and is at hand on a
/// later turn (ready()). Meanwhile a drawing may be painted from a raster of it at another scale
/// or phase, stretched to where the new one goes (presentable()): a zoomed figure shows at once
/// and sharpens as its rasters come. Rasters are cached under a byte bound, the least recently
/// painted dropped first at the end of each turn (end_turn()) and never one that the turn asked
/// for or painted; a tint is the raster's alpha
/// filled with the colour (cached per colour), other colour settings are applied to each pixel
/// here.
///
/// The bound is a phone's: with it the cache, the canvas (12 MB at 390x844 CSS pixels, ratio 3),
/// the wasm memory (17 MB) and the script heap stay within 150 MB after every category has
/// been shown (127 MB measured; with 128 MiB it was 157 MB).
class WebPainter : public render::InkSource {
 public:
  /// ink_table is the table of ink boxes made with the art (drawing id -> [x, y, w, h]).
  WebPainter(const scene::Catalog& catalog, const scene::CborValue& ink_table,
             size_t cache_bytes = 96u << 20);
  ~WebPainter() override;

  /// Throws std::runtime_error naming the file for a drawing the table does not know.
  render::Box ink(const scene::Drawing& d) override;
  /// Runs when a raster asked for is at hand (or failed, with its message).
  void set_listener(std::function<void()> ready, std::function<void(const std::string&)> failed);

  /// The page's turn is over: the cache drops what no list of it asked for or painted, as far
  /// as it is beyond its bound, but never what the screen shows or waits for, a raster being
  /// made, nor what the screen showed before it was last stretched from stand-ins (the way back
  /// of a zoom), though the bound is passed for them.
  void end_turn();
  /// Whether every raster of the items is at hand; asks for those that are not, first those of
  /// drawings that have no raster at any other scale.
  bool ready(const std::vector<render::DrawItem>& items);
  /// Whether every item can be painted now, from its own raster or one of the same drawing at
  /// another scale or phase; with allow_later, an item that may come later
  /// (render::DrawItem::later) may instead be left out until its raster comes.
  bool presentable(const std::vector<render::DrawItem>& items, bool allow_later = false);
  /// What paint() paints of an item: the raster it comes from (0: nothing, the item is left out
  /// or shows nothing) and the pixels it may cover, relative to its placement pixel; a stand-in
  /// stretched may reach past the item's bounds by its stretched edge. Asked of every item of
  /// the screen in painting order after begin(0), it chooses their rasters for the frame (an
  /// item given its source so is painted from that raster) and names them to the cache as what
  /// the screen shows. Within a run of stretched stand-ins an item already sharp is stretched
  /// too, from its raster at the run's scale where there is one: the run is then stretched
  /// once, not broken into pieces each filtered over the whole of its own bounds.
  struct Painted {
    int source = 0;
    render::PixelRect box;
  };
  [[nodiscard]] Painted painted(const render::DrawItem& item);
  /// Starts painting canvas `target` (0: the screen) at width x height device pixels; false
  /// when the target does not hold what was last painted into it (the screen resized, or its
  /// context lost).
  bool begin(int target, int width, int height);
  /// Fills a rectangle of the target with an opaque colour (0xRRGGBB).
  void fill(int target, const render::PixelRect& r, uint32_t rgb);
  /// Cuts what the target paints to rectangles, until unclip().
  void clip(int target, const std::vector<render::PixelRect>& rects);
  void unclip(int target);
  /// Paints the items whose rasters, or stand-ins for them, are at hand, their pixels shifted by
  /// (dx, dy), cut to `clip` when it is not empty.
  void paint(int target, const std::vector<render::DrawItem>& items, int dx, int dy,
             const render::PixelRect& clip = {});
  /// Hands the target's pixels to done as JPEG at quality 1..100, on a later turn.
  void encode(int target, int quality, Picture::JpegDone done);
  /// Called by the page: a raster was made (ok) or could not be.
  void raster_done(int handle, bool ok);
  /// Called by the page: an encoded picture, or none when the browser could not encode it.
  void encoded(int id, std::vector<uint8_t> jpeg);
  /// How many rasters asked for are still being made.
  [[nodiscard]] size_t making() const { return pending_.size(); }
  /// Bytes held by cached rasters now.
  [[nodiscard]] size_t cache_bytes() const { return cache_.bytes(); }

 private:
  struct Entry {
    int handle = 0;
    bool ready = false;
    render::PixelRect rect;  // relative to the placement pixel
    std::string file;        // named, not pointed at: an ad's drawings go when the ad closes
  };
  // What paints an item now: its own raster (exact), or a stand-in, with the raster's key.
  struct Source {
    render::RasterKey key;
    Entry* entry = nullptr;
    bool exact = false;
  };
  struct Run;
  // The page's canvas where a run of stretched layers is composed.
  static constexpr int kRunTarget = -1;
  void flush(Run& run, int target, const render::PixelRect& cut);
  Entry* base(const render::DrawItem& item, const render::RasterKey& key, bool ask);
  Source source(const render::DrawItem& item);
  // The source painted() chose for an item, or source(item) for an item it was not asked of.
  Source chosen(const render::DrawItem& item);
  // A stand-in for the item's own raster (key); with `at`, only one made at the scale of `at`.
  std::optional<render::RasterKey> stand_in(const render::DrawItem& item, const render::RasterKey& key,
                                            const render::RasterKey* at = nullptr);
  Entry* coloured(const render::DrawItem& item, const render::RasterKey& base_key, const Entry& base);
  void dropped(const render::RasterKey& key, Entry& e);

  std::map<std::string, render::Box> inks_;
  render::PixelRect target_rect_;  // of the target begun last
  render::BasicRasterCache<Entry> cache_;
  // The drawings' rasters at hand in their own colours, by drawing: where stand-ins are found.
  std::unordered_map<std::string, std::vector<render::RasterKey>> at_hand_;
  std::unordered_map<int, render::RasterKey> pending_;  // handle -> key, while being made
  // The rasters in the drawings' own colours by handle, for painting the items painted() chose
  // them for.
  struct Made {
    render::RasterKey key;
    Entry* entry;
  };
  std::unordered_map<int, Made> by_handle_;
  std::optional<render::RasterKey> run_from_;  // the stand-in painted() chose last, in a run
  int next_handle_ = 1;
  // What the screen shows (with the rasters of its own it waits for), and the way back: what it
  // showed before it was last stretched from stand-ins. On a phone the zoomed figure's rasters
  // fill most of the bound and would evict the figure as it was, and a zoom back would wait for
  // all of it again.
  std::vector<render::RasterKey> on_screen_, shown_before_;
  std::unordered_set<render::RasterKey, render::RasterKeyHash> way_back_;
  // The drawings the screen lists and the scales it wants them at, and the same of the one
  // before it: a screen that lists the same drawings at the same scales, less some, was not
  // zoomed, and the drawings it no longer lists were replaced (a shuffle while zoomed), so the
  // way back has no use for them.
  struct Listed {
    const scene::Drawing* drawing;  // the catalog's, one for each id
    double sx, sy;
    bool operator==(const Listed&) const = default;
  };
  std::vector<Listed> listed_, listed_before_;
  bool listed_anew_ = false;  // a screen has been listed since forget_replaced() last looked
  void forget_replaced();
  bool stretching_ = false;  // the screen being painted has stand-ins
  bool was_sharp_ = true;    // the one before it had none
  std::function<void()> on_ready_;
  std::function<void(const std::string&)> on_failed_;
  std::map<int, Picture::JpegDone> encodes_;
  int next_encode_ = 1;
};

/// The picture service on top of the painter: the clip in its own coordinates over white, each
/// drawing of it painted once every raster is at hand.
class WebPicture : public Picture {
 public:
  explicit WebPicture(WebPainter& painter) : painter_(&painter) {}
  void capture_jpeg(const scene::Clip& clip, int width, int height, int quality, JpegDone done) override;
  /// Goes on with pictures waiting for their rasters; the device calls it when rasters arrive.
  void resume();

 private:
  struct Waiting {
    std::vector<render::DrawItem> items;
    int width, height, quality;
    JpegDone done;
  };
  void finish(Waiting& w);
  WebPainter* painter_;
  std::vector<Waiting> waiting_;
  int next_target_ = 1;
};

}  // namespace platform::web
