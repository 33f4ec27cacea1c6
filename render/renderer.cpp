// The painter: rasterises each drawing of the walk's list at the device scale it is shown at
// (through the cache) and puts every raster down 1:1 at a whole device pixel.
#include "render/renderer.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "render/raster_workers.h"
#include "render/recolor.h"
#include "render/surface_cache.h"
#include "render/svg_library.h"

namespace render {

namespace {

// Enough threads to rasterise a shuffle's new styles within a frame, few enough to leave the
// machine to others. Measured at 1080x1920 (headless session, three runs each): eight threads
// against four took the logo's hand-over from 45-53 to 28-30 ms and the worst shuffle frame from
// 38-63 to 30-33 ms, for 7 to 20 MB more resident memory.
constexpr int kMaxRasterThreads = 8;

// The cache's bound. One frame of the game's stage paints about 4 screens of raster bytes at
// full body (its layers overlap) and 9 at half body; 12 screens hold both zooms, so a toggle
// back and forth is only composed: 25 MB at 540x960, 100 MB at 1080x1920. Measured in the
// window at 1080x1920, frames composed in bands (resident memory after the session, zoom toggle
// median, shuffle at half body median): 16 screens 220-225 MB, 3.4-4.7 ms, 21-32 ms; 12 screens
// 189-193 MB, 3.3-3.7 ms, 21-27 ms; 9 screens 169 MB, 20 ms, 29 ms; 6 screens 151 MB, 31 ms,
// 33 ms. Below 12 every toggle makes its rasters again. Larger screens are capped at 136 MB, but
// never below the 5 screens one full-body frame needs (166 MB at 2160x3840).
constexpr size_t kScreensOneFrame = 5;
constexpr size_t kMinCacheBytes = 16u << 20;
constexpr size_t kMaxCacheBytes = 136u << 20;
constexpr size_t kUnsizedCacheBytes = 128u << 20;

// Bands a frame is painted in, for each raster thread: the rows of a screen are far from even
// (the figure's layers pile up mid-screen), so each thread takes several in turn.
// A band of fewer pixels than this is not worth waking a thread for (a pressed button's
// rectangle is painted on the caller's alone).
constexpr int kBandsPerThread = 3;
constexpr int kMinBandRows = 16;
constexpr long long kMinBandPixels = 32 << 10;

// Blocks the heap keeps (glibc's largest), what may lie free at its top between idle trims, and
// the arenas of all the threads. Measured in a session at 2160x3840 (headless, two runs each,
// before and after): peak 640-660 against 550-580 MB, resident once trimmed 420-450 against
// 270-310 MB, shuffle median 24-26 against 19-22 ms, worst 57-61 against 35-40 ms.
constexpr int kHeapRasterBytes = 32 << 20;
constexpr int kHeapKeptBytes = 1 << 30;
constexpr int kArenas = 2;

double channel(double v) {
  return std::clamp(v, 0.0, 255.0) / 255.0;
}

// A raster too large for the cache, owned until it has been drawn.
struct Spare {
  Raster raster;
  Spare() = default;
  Spare(const Spare&) = delete;
  Spare& operator=(const Spare&) = delete;
  ~Spare() {
    if (raster.surface) cairo_surface_destroy(raster.surface);
  }
};

// Rasters run to megabytes (tens of them on the largest screens); they are made on the
// workers and freed on the caller's thread, frame after frame. Beyond glibc's mmap threshold
// every one was a fresh mapping, its pages faulted in anew and unmapped again, each unmapping
// flushing the TLB of every core the process runs on. Kept in the heap, freed rasters are the
// memory of the next ones; two arenas for all the threads rather than one each keep that memory
// in few places. The desktop hands what is left over back to the system when it idles.
void keep_freed_rasters() {
#ifdef __GLIBC__
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_MMAP_THRESHOLD, kHeapRasterBytes);
    mallopt(M_TRIM_THRESHOLD, kHeapKeptBytes);
    mallopt(M_ARENA_MAX, kArenas);
  });
#endif
}

}  // namespace

struct Renderer::Impl : InkSource {
  Impl(const scene::Catalog& c, const std::filesystem::path& dir, size_t bytes)
      : catalog(&c), assets_dir(dir), library(dir), cache(bytes) {
    keep_freed_rasters();
    set_threads(static_cast<int>(std::min<unsigned>(kMaxRasterThreads, std::thread::hardware_concurrency())));
  }

  void set_threads(int n) {
    workers.reset();
    if (n > 1) workers = std::make_unique<RasterWorkers>(*catalog, assets_dir, n);
  }
  // Calls fn with the library that parses and draws a file: each file is parsed once, by the
  // library of the worker that owns it.
  template <typename Fn>
  decltype(auto) with_library(const std::string& file, Fn&& fn) {
    if (workers) return workers->with_library(file, std::forward<Fn>(fn));
    return fn(library);
  }
  Box ink(const scene::Drawing& d) override {
    return with_library(d.file, [&](SvgLibrary& l) { return l.ink(d.file, d.id); });
  }
  // Makes, on the workers, the rasters of the items that the cache lacks.
  void make_missing(const std::vector<DrawItem>& items);
  // A job for each raster of the items that the cache lacks, once each, while the bytes they may
  // take fit max_bytes (SIZE_MAX: all of them). A frame's look-ups count as uses of the cached
  // rasters, so that what the frame puts into the cache while it paints does not push out a
  // raster it has still to draw; work ahead leaves the cache's order as it is.
  std::vector<RasterJob> jobs_for(const std::vector<DrawItem>& items, bool for_frame, size_t max_bytes);
  // Hands the rasters made for a frame to the cache once the frame is painted.
  void keep_made();
  // Hands the rasters made ahead so far to the cache.
  void keep_made_ahead();

  const scene::Catalog* catalog;
  std::filesystem::path assets_dir;
  SvgLibrary library;
  RasterCache cache;
  std::unique_ptr<RasterWorkers> workers;
  size_t rasterized = 0;
  size_t painted = 0, painted_area = 0;
  std::vector<DrawItem> items;  // kept between frames for its capacity
  bool cache_follows_screen = false;
  // Rasters the workers made for the frame being painted, held apart until it is painted: a
  // frame whose rasters do not all fit the cache (a zoomed figure on a large screen) would
  // otherwise lose some before they are drawn and make them again, on this thread alone.
  std::unordered_map<RasterKey, Raster, RasterKeyHash> made;

  // One raster put down by the frame being painted, with what its bands need to paint it.
  struct Put {
    cairo_surface_t* surface = nullptr;  // a reference of the frame's own
    unsigned char* data = nullptr;
    int stride = 0;
    int x = 0, y = 0, w = 0, h = 0;  // on the target, before the frame's shift
    ColorPath path = ColorPath::kPlain;
    double alpha = 1, red = 0, green = 0, blue = 0;
  };
  // The target of a frame, as every band sees it.
  struct Band {
    unsigned char* data;
    int stride, width;
    cairo_format_t format;
    int dx, dy;
    const Ground* ground;
  };
  std::vector<Put> frame;  // kept between frames for its capacity

  void paint_frame(const std::vector<DrawItem>& list, cairo_surface_t* target, int dx, int dy,
                   const Ground* ground);
  // Finds (or makes) an item's raster and adds it to the frame.
  void resolve(const DrawItem& item);
  void release_frame();
  // Paints rows [top, bottom) of the frame; runs on any thread, beside the other bands.
  void paint_band(const Band& band, int top, int bottom);
  // The raster of a drawing for key, from the cache or made now (into spare when the cache
  // cannot hold it).
  const Raster* colour_raster(const scene::Drawing& d, const RasterKey& key, Spare& spare);
  const Raster* recoloured_raster(const Raster& base, const RasterKey& key, Spare& spare);
};

const Raster* Renderer::Impl::colour_raster(const scene::Drawing& d, const RasterKey& key, Spare& spare) {
  if (const Raster* r = cache.find(key)) return r;
  if (auto it = made.find(key); it != made.end()) return &it->second;
  Raster fresh = with_library(d.file, [&](SvgLibrary& l) {
    return l.rasterize(d.file, d.id, key.sx, key.sy, phase_offset(key.phase_x), phase_offset(key.phase_y),
                       key.windowed ? &key.window : nullptr);
  });
  ++rasterized;
  if (const Raster* r = cache.insert(key, fresh)) return r;
  spare.raster = fresh;
  return &spare.raster;
}

const Raster* Renderer::Impl::recoloured_raster(const Raster& base, const RasterKey& key, Spare& spare) {
  if (const Raster* r = cache.find(key)) return r;
  Raster fresh{recolor(base.surface, key.color), base.left, base.top};
  if (const Raster* r = cache.insert(key, fresh)) return r;
  spare.raster = fresh;
  return &spare.raster;
}

void Renderer::Impl::resolve(const DrawItem& item) {
  const scene::ColorSettings& color = item.color;
  if (item.path == ColorPath::kSkip) return;
  const RasterKey key = raster_key(item);
  Spare spare_base, spare_recoloured;
  const Raster* r = colour_raster(*item.drawing, key, spare_base);
  if (!r->surface) return;
  ++painted;
  const int w = cairo_image_surface_get_width(r->surface), h = cairo_image_surface_get_height(r->surface);
  painted_area += static_cast<size_t>(w) * static_cast<size_t>(h);
  Put put;
  put.x = item.x + r->left;
  put.y = item.y + r->top;
  put.w = w;
  put.h = h;
  put.path = item.path;
  put.alpha = color.alpha_mul;
  const Raster* shown = r;
  if (item.path == ColorPath::kTint) {
    put.red = channel(color.red_off);
    put.green = channel(color.green_off);
    put.blue = channel(color.blue_off);
  } else if (item.path == ColorPath::kGeneral) {
    RasterKey rk = key;
    rk.form = RasterForm::kRecolored;
    rk.color = color;
    shown = recoloured_raster(*r, rk, spare_recoloured);
  }
  cairo_surface_flush(shown->surface);
  put.data = cairo_image_surface_get_data(shown->surface);
  put.stride = cairo_image_surface_get_stride(shown->surface);
  // Held for the bands: the cache may drop this raster for a later item of the same frame.
  put.surface = cairo_surface_reference(shown->surface);
  frame.push_back(put);
}

void Renderer::Impl::release_frame() {
  for (Put& p : frame) cairo_surface_destroy(p.surface);
  frame.clear();
}

void Renderer::Impl::paint_band(const Band& band, int top, int bottom) {
  cairo_format_t format = band.format;
  if (band.ground) {
    const Ground& g = *band.ground;
    cairo_surface_t* rows = cairo_image_surface_create_for_data(
        band.data + static_cast<ptrdiff_t>(top) * band.stride, format, band.width, bottom - top, band.stride);
    cairo_t* cr = cairo_create(rows);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_rectangle(cr, g.x, g.y - top, g.width, g.height);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(rows);
  }
  // The items are painted into a view of the band's part of the area alone, so that what
  // reaches past the area's edges never shows outside it.
  PixelRect rows{0, top, band.width, bottom};
  if (band.ground) rows = cut(rows, band.ground->area);
  if (rows.empty()) return;
  const int cw = rows.x1 - rows.x0, ch = rows.y1 - rows.y0;
  cairo_surface_t* view = cairo_image_surface_create_for_data(
      band.data + static_cast<ptrdiff_t>(rows.y0) * band.stride + static_cast<ptrdiff_t>(rows.x0) * 4, format,
      cw, ch, band.stride);
  cairo_t* cr = cairo_create(view);
  for (const Put& p : frame) {
    const int x = p.x + band.dx - rows.x0, y = p.y + band.dy - rows.y0;
    if (x >= cw || y >= ch || x + p.w <= 0 || y + p.h <= 0) continue;
    // A surface of this thread's own over the raster's pixels: cairo counts the uses of a
    // surface's pixman image without atomics, so threads must not share one.
    cairo_surface_t* src =
        cairo_image_surface_create_for_data(p.data, CAIRO_FORMAT_ARGB32, p.w, p.h, p.stride);
    switch (p.path) {
      case ColorPath::kPlain:
        cairo_set_source_surface(cr, src, x, y);
        if (p.alpha >= 1)
          cairo_paint(cr);
        else
          cairo_paint_with_alpha(cr, p.alpha);
        break;
      case ColorPath::kTint:
        cairo_set_source_rgba(cr, p.red, p.green, p.blue, p.alpha);
        cairo_mask_surface(cr, src, x, y);
        break;
      case ColorPath::kGeneral:
        cairo_set_source_surface(cr, src, x, y);
        cairo_paint(cr);
        break;
      case ColorPath::kSkip:
        break;
    }
    cairo_surface_destroy(src);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(view);
}

void Renderer::Impl::paint_frame(const std::vector<DrawItem>& list, cairo_surface_t* target, int dx, int dy,
                                 const Ground* ground) {
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
    throw std::invalid_argument("the renderer draws only into image surfaces");
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
    throw std::invalid_argument("the renderer draws only into 32-bit image surfaces");
  painted = painted_area = 0;
  keep_made_ahead();
  make_missing(list);
  struct Done {
    Impl& m;
    ~Done() {
      m.release_frame();
      m.keep_made();
    }
  } done{*this};
  for (const DrawItem& item : list) resolve(item);
  cairo_surface_flush(target);
  const Band band{cairo_image_surface_get_data(target),
                  cairo_image_surface_get_stride(target),
                  cairo_image_surface_get_width(target),
                  format,
                  dx,
                  dy,
                  ground};
  const int height = cairo_image_surface_get_height(target);
  if (band.data && band.width > 0 && height > 0) {
    const std::vector<std::pair<int, int>> bands =
        paint_bands(band.width, height, workers ? workers->threads() : 1);
    if (!workers || bands.size() == 1) {
      paint_band(band, 0, height);
    } else {
      workers->share(static_cast<int>(bands.size()),
                     [&](int i) { paint_band(band, bands[i].first, bands[i].second); });
    }
  }
  cairo_surface_mark_dirty(target);
  if (workers) workers->start_reading();
}

std::vector<RasterJob> Renderer::Impl::jobs_for(const std::vector<DrawItem>& list, bool for_frame,
                                                size_t max_bytes) {
  std::vector<RasterJob> jobs;
  std::unordered_set<RasterKey, RasterKeyHash> planned;
  size_t bytes = 0;
  for (const DrawItem& item : list) {
    RasterKey key = raster_key(item);
    if (for_frame ? cache.find(key) : cache.peek(key)) continue;
    const size_t most = max_bytes == SIZE_MAX ? 0 : raster_bytes_bound(item);
    if (most > max_bytes - bytes || !planned.insert(key).second) continue;
    bytes += most;
    jobs.push_back(
        RasterJob{item.drawing, std::move(key), phase_offset(item.phase_x), phase_offset(item.phase_y), {}});
  }
  return jobs;
}

void Renderer::Impl::make_missing(const std::vector<DrawItem>& list) {
  if (!workers) return;
  std::vector<RasterJob> jobs = jobs_for(list, true, SIZE_MAX);
  // One missing raster is made by the painting itself; threads pay off from two.
  if (jobs.size() < 2) return;
  workers->run(jobs);
  rasterized += jobs.size();
  for (RasterJob& j : jobs) made.emplace(std::move(j.key), j.result);
}

void Renderer::Impl::keep_made_ahead() {
  if (!workers) return;
  for (RasterJob& j : workers->take_ahead()) {
    if (!j.result.surface) continue;
    if (cache.peek(j.key) || !cache.insert(j.key, j.result)) cairo_surface_destroy(j.result.surface);
  }
}

void Renderer::Impl::keep_made() {
  for (auto& [key, raster] : made)
    if (!cache.insert(key, raster) && raster.surface) cairo_surface_destroy(raster.surface);
  made.clear();
}

Renderer::Renderer(const scene::Catalog& catalog, std::filesystem::path assets_dir, size_t cache_bytes)
    : impl_(std::make_unique<Impl>(catalog, std::move(assets_dir),
                                   cache_bytes == kCacheFromScreen ? kUnsizedCacheBytes : cache_bytes)) {
  impl_->cache_follows_screen = cache_bytes == kCacheFromScreen;
}

void Renderer::fit_cache_to_screen(int width, int height) {
  if (!impl_->cache_follows_screen || width <= 0 || height <= 0) return;
  const size_t screen = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  const size_t cap = std::max(kMaxCacheBytes, kScreensOneFrame * screen);
  impl_->cache.set_max_bytes(std::clamp(Renderer::kScreensCached * screen, kMinCacheBytes, cap));
}

Renderer::~Renderer() = default;

void Renderer::draw(const scene::Clip& clip, cairo_surface_t* target, const Viewport& vp,
                    const scene::Clip* held) {
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
    throw std::invalid_argument("the renderer draws only into image surfaces");
  Impl& m = *impl_;
  m.items.clear();
  walk(clip, vp, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target), held, m,
       m.items);
  paint(m.items, target);
}

void Renderer::paint(const std::vector<DrawItem>& items, cairo_surface_t* target, int dx, int dy) {
  impl_->paint_frame(items, target, dx, dy, nullptr);
}

void Renderer::paint(const std::vector<DrawItem>& items, cairo_surface_t* target, const Ground& ground,
                     int dx, int dy) {
  impl_->paint_frame(items, target, dx, dy, &ground);
}

std::vector<std::pair<int, int>> paint_bands(int width, int height, int threads) {
  std::vector<std::pair<int, int>> bands;
  if (height <= 0) return bands;
  const long long pixels = static_cast<long long>(std::max(width, 0)) * height;
  const long long most = std::min<long long>(
      {static_cast<long long>(threads) * kBandsPerThread, height / kMinBandRows, pixels / kMinBandPixels});
  const int n = threads <= 1 ? 1 : static_cast<int>(std::clamp<long long>(most, 1, height));
  for (int i = 0; i < n; ++i)
    bands.emplace_back(static_cast<int>(static_cast<long long>(height) * i / n),
                       static_cast<int>(static_cast<long long>(height) * (i + 1) / n));
  return bands;
}

void Renderer::make_ahead(const std::vector<DrawItem>& items, size_t max_bytes) {
  Impl& m = *impl_;
  if (!m.workers) return;
  m.workers->ahead(m.jobs_for(items, false, max_bytes));
}

void Renderer::wait_ahead() {
  if (!impl_->workers) return;
  impl_->workers->wait_ahead();
  impl_->keep_made_ahead();
}

const scene::Catalog& Renderer::catalog() const {
  return *impl_->catalog;
}

InkSource& Renderer::ink() {
  return *impl_;
}

namespace {

// Every drawing checked, through `with(file, fn)` that hands fn the library holding the file. A
// file that cannot be read at all is one fault, however many drawings it was to hold.
template <typename With>
std::vector<std::string> drawing_faults(const scene::Catalog& catalog, With&& with) {
  std::vector<std::string> faults;
  std::set<std::string> unreadable;
  // Not a structured binding: clang before 16 cannot capture one in a lambda.
  for (const auto& entry : catalog.drawings()) {
    const scene::Drawing& d = entry.second;
    if (unreadable.count(d.file)) continue;
    with(d.file, [&](SvgLibrary& l) {
      if (auto fault = l.file_fault(d.file)) {
        unreadable.insert(d.file);
        faults.push_back(*fault);
      } else if (auto msg = l.check(d.file, d.id)) {
        faults.push_back(*msg);
      }
    });
  }
  return faults;
}

}  // namespace

std::vector<std::string> Renderer::verify_drawings() {
  Impl& m = *impl_;
  if (m.workers) m.workers->wait_read();
  return drawing_faults(*m.catalog, [&m](const std::string& file, auto&& fn) { m.with_library(file, fn); });
}

bool Renderer::art_read() const {
  return !impl_->workers || impl_->workers->art_read();
}

std::vector<std::string> verify_drawings(const scene::Catalog& catalog,
                                         const std::filesystem::path& assets_dir) {
  SvgLibrary lib(assets_dir);
  return drawing_faults(catalog, [&lib](const std::string&, auto&& fn) { fn(lib); });
}

size_t Renderer::cache_bound() const {
  return impl_->cache.max_bytes();
}

size_t Renderer::cache_bytes() const {
  return impl_->cache.bytes();
}

size_t Renderer::rasterized() const {
  return impl_->rasterized;
}

size_t Renderer::painted() const {
  return impl_->painted;
}

size_t Renderer::painted_area() const {
  return impl_->painted_area;
}

void Renderer::set_raster_threads(int n) {
  impl_->set_threads(n);
}

void Renderer::clear_cache() {
  impl_->cache.clear();
}

size_t Renderer::cached_bytes(const std::vector<DrawItem>& items) {
  std::unordered_set<RasterKey, RasterKeyHash> counted;
  size_t bytes = 0;
  for (const DrawItem& item : items) {
    RasterKey key = raster_key(item);
    if (const Raster* r = impl_->cache.peek(key); r && counted.insert(std::move(key)).second)
      bytes += raster_bytes(*r);
  }
  return bytes;
}

void Renderer::keep_only(const std::vector<DrawItem>& items) {
  std::unordered_set<RasterKey, RasterKeyHash> shown;
  for (const DrawItem& item : items) shown.insert(raster_key(item));
  const size_t held = impl_->cache.bytes();
  impl_->cache.erase_if([&](const RasterKey& key) {
    RasterKey plain = key;
    plain.form = RasterForm::kColor;
    plain.color = {};
    return shown.count(plain) == 0;
  });
  // The heap keeps freed rasters for the next ones (keep_freed_rasters), and the desktop hands
  // them back only once it idles, which an animated screen never does: what a gone screen held
  // would stay resident under the next one.
#ifdef __GLIBC__
  if (impl_->cache.bytes() < held) malloc_trim(0);
#endif
}

}  // namespace render
