// The compositor: walks a clip tree, rasterises each drawing at the device scale it is shown at
// (through the cache) and puts every raster down 1:1 at a whole device pixel.
#include "render/renderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <unordered_set>

#include "render/raster_cache.h"
#include "render/raster_workers.h"
#include "render/recolor.h"
#include "render/svg_library.h"

namespace render {

namespace {

// Sub-pixel phases per device pixel: offsets are snapped to this grid, and each phase of a
// drawing is its own raster.
constexpr int kPhaseSteps = 4;

// Enough threads to rasterise a shuffle's new styles within a frame, few enough to leave the
// machine to others.
constexpr int kMaxRasterThreads = 4;

double phase_offset(int phase) {
  return static_cast<double>(phase) / kPhaseSteps;
}

// A held control is drawn a little darker.
constexpr double kPressedShade = 0.8;

// Device placement of a clip's coordinates: device = offset + local * scale.
struct Xform {
  double ox, oy, sx, sy;
};

// Splits an offset into whole device pixels and a phase on the kPhaseSteps grid.
void snap(double v, int& whole, int& phase) {
  const double q = std::round(std::clamp(v, -1e9, 1e9) * kPhaseSteps);
  const double w = std::floor(q / kPhaseSteps);
  whole = static_cast<int>(w);
  phase = static_cast<int>(q - w * kPhaseSteps);
}

// The settings a child is drawn with inside its parent: its own colour settings, then its pose
// alpha, then everything above it.
scene::ColorSettings child_color(const scene::ColorSettings& above, const scene::Clip& c) {
  scene::ColorSettings own = c.color();
  const double a = c.pose().alpha;
  if (a != 1) {
    own.alpha_mul *= a;
    own.alpha_off *= a;
  }
  return above.concat(own);
}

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

}  // namespace

struct Renderer::Impl {
  Impl(const scene::Catalog& c, const std::filesystem::path& dir, size_t bytes)
      : catalog(&c), assets_dir(dir), library(dir), cache(bytes) {
    set_threads(static_cast<int>(std::min<unsigned>(kMaxRasterThreads, std::thread::hardware_concurrency())));
  }

  void set_threads(int n) {
    workers = n > 1 ? std::make_unique<RasterWorkers>(library, assets_dir, n) : nullptr;
  }
  // The library that parses and draws a file: each file is parsed once, by its worker's library.
  SvgLibrary& lib_for(const std::string& file) { return workers ? workers->library_for(file) : library; }
  // Makes, on the workers, the rasters that the planning walk found missing.
  void make_planned();

  const scene::Catalog* catalog;
  std::filesystem::path assets_dir;
  SvgLibrary library;
  RasterCache cache;
  std::unique_ptr<RasterWorkers> workers;
  size_t rasterized = 0;
  size_t painted = 0, painted_area = 0;

  // One walk. While planning, drawings are not painted: the rasters missing from the cache are
  // gathered into jobs instead.
  bool planning = false;
  std::vector<RasterJob> jobs;
  std::unordered_set<RasterKey, RasterKeyHash> planned;
  cairo_t* cr = nullptr;
  int target_w = 0, target_h = 0;
  const scene::Clip* held = nullptr;

  void walk(const scene::Clip& c, const Xform& t, const scene::ColorSettings& color);
  void draw_drawing(const scene::Drawing& d, const Xform& t, const scene::ColorSettings& color);
  // The raster of a drawing for key, from the cache or made now (into spare when the cache
  // cannot hold it).
  const Raster* colour_raster(const scene::Drawing& d, const RasterKey& key, Spare& spare);
  const Raster* recoloured_raster(const Raster& base, const RasterKey& key, Spare& spare);
};

void Renderer::Impl::walk(const scene::Clip& c, const Xform& t, const scene::ColorSettings& color) {
  if (c.drawing()) draw_drawing(*c.drawing(), t, color);
  for (const auto& k : c.children()) {
    if (!k->visible()) continue;
    const scene::Pose& p = k->pose();
    if (p.scale_x == 0 || p.scale_y == 0) continue;
    const Xform kt{t.ox + p.x * t.sx, t.oy + p.y * t.sy, t.sx * p.scale_x, t.sy * p.scale_y};
    scene::ColorSettings kc = child_color(color, *k);
    if (k.get() == held) {
      scene::ColorSettings shade;
      shade.red_mul = shade.green_mul = shade.blue_mul = kPressedShade;
      kc = shade.concat(kc);
    }
    walk(*k, kt, kc);
  }
}

const Raster* Renderer::Impl::colour_raster(const scene::Drawing& d, const RasterKey& key, Spare& spare) {
  if (const Raster* r = cache.find(key)) return r;
  Raster fresh = lib_for(d.file).rasterize(d.file, d.id, key.sx, key.sy, phase_offset(key.phase_x),
                                           phase_offset(key.phase_y), key.windowed ? &key.window : nullptr);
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

void Renderer::Impl::draw_drawing(const scene::Drawing& d, const Xform& t,
                                  const scene::ColorSettings& color) {
  const ColorPath path = color_path(color);
  if (path == ColorPath::kSkip) return;
  RasterKey key{d.id, t.sx, t.sy};
  int ix = 0, iy = 0;
  snap(t.ox, ix, key.phase_x);
  snap(t.oy, iy, key.phase_y);

  // Drawings wholly outside the target are neither rasterised nor drawn.
  const PixelRect b = device_bounds(lib_for(d.file).ink(d.file, d.id), t.sx, t.sy, phase_offset(key.phase_x),
                                    phase_offset(key.phase_y));
  if (b.empty() || static_cast<double>(ix) + b.x1 <= 0 || static_cast<double>(iy) + b.y1 <= 0 ||
      static_cast<double>(ix) + b.x0 >= target_w || static_cast<double>(iy) + b.y0 >= target_h)
    return;
  // Only the part on the target is made of a drawing that reaches beyond it.
  const PixelRect on_target{-ix, -iy, target_w - ix, target_h - iy};
  if (b.x0 < on_target.x0 || b.y0 < on_target.y0 || b.x1 > on_target.x1 || b.y1 > on_target.y1) {
    key.windowed = true;
    key.window = {std::max(b.x0, on_target.x0), std::max(b.y0, on_target.y0), std::min(b.x1, on_target.x1),
                  std::min(b.y1, on_target.y1)};
  }
  if (planning) {
    // Text is left to the painting walk, on this thread alone.
    if (!lib_for(d.file).has_text(d.file) && !cache.find(key) && planned.insert(key).second)
      jobs.push_back(RasterJob{&d, key, phase_offset(key.phase_x), phase_offset(key.phase_y), {}});
    return;
  }

  Spare spare_base, spare_recoloured;
  const Raster* r = colour_raster(d, key, spare_base);
  if (r->surface) {
    ++painted;
    painted_area += static_cast<size_t>(cairo_image_surface_get_width(r->surface)) *
                    static_cast<size_t>(cairo_image_surface_get_height(r->surface));
    const double x = ix + r->left, y = iy + r->top;
    switch (path) {
      case ColorPath::kPlain:
        cairo_set_source_surface(cr, r->surface, x, y);
        if (color.alpha_mul >= 1)
          cairo_paint(cr);
        else
          cairo_paint_with_alpha(cr, color.alpha_mul);
        break;
      case ColorPath::kTint:
        cairo_set_source_rgba(cr, channel(color.red_off), channel(color.green_off), channel(color.blue_off),
                              color.alpha_mul);
        cairo_mask_surface(cr, r->surface, x, y);
        break;
      case ColorPath::kGeneral: {
        RasterKey rk = key;
        rk.form = RasterForm::kRecolored;
        rk.color = color;
        const Raster* rr = recoloured_raster(*r, rk, spare_recoloured);
        cairo_set_source_surface(cr, rr->surface, x, y);
        cairo_paint(cr);
        break;
      }
      case ColorPath::kSkip:
        break;
    }
  }
}

void Renderer::Impl::make_planned() {
  struct Clear {
    Impl& m;
    ~Clear() {
      m.jobs.clear();
      m.planned.clear();
    }
  } clear{*this};
  // One missing raster is made by the painting walk itself; threads pay off from two.
  if (jobs.size() < 2) return;
  workers->run(jobs);
  rasterized += jobs.size();
  for (RasterJob& j : jobs)
    if (!cache.insert(j.key, j.result) && j.result.surface) cairo_surface_destroy(j.result.surface);
}

Renderer::Renderer(const scene::Catalog& catalog, std::filesystem::path assets_dir, size_t cache_bytes)
    : impl_(std::make_unique<Impl>(catalog, std::move(assets_dir), cache_bytes)) {}

Renderer::~Renderer() = default;

void Renderer::draw(const scene::Clip& clip, cairo_surface_t* target, const Viewport& vp,
                    const scene::Clip* held) {
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
    throw std::invalid_argument("the renderer draws only into image surfaces");
  Impl& m = *impl_;
  cairo_t* cr = cairo_create(target);
  m.cr = cr;
  m.target_w = cairo_image_surface_get_width(target);
  m.target_h = cairo_image_surface_get_height(target);
  m.held = held;
  m.painted = m.painted_area = 0;
  struct Done {
    Impl& m;
    ~Done() {
      cairo_destroy(m.cr);
      m.cr = nullptr;
      m.held = nullptr;
    }
  } done{m};
  const Xform base{vp.offset_x, vp.offset_y, vp.scale, vp.scale};
  if (m.workers) {
    m.planning = true;
    try {
      m.walk(clip, base, scene::ColorSettings{});
    } catch (...) {
      m.planning = false;
      m.jobs.clear();
      m.planned.clear();
      throw;
    }
    m.planning = false;
    m.make_planned();
  }
  m.walk(clip, base, scene::ColorSettings{});
  cairo_surface_flush(target);
}

std::vector<std::string> Renderer::verify_drawings() {
  std::vector<std::string> faults;
  for (const auto& [id, d] : impl_->catalog->drawings())
    if (auto msg = impl_->lib_for(d.file).check(d.file, d.id)) faults.push_back(*msg);
  return faults;
}

std::vector<std::string> verify_drawings(const scene::Catalog& catalog,
                                         const std::filesystem::path& assets_dir) {
  SvgLibrary lib(assets_dir);
  std::vector<std::string> faults;
  for (const auto& [id, d] : catalog.drawings())
    if (auto msg = lib.check(d.file, d.id)) faults.push_back(*msg);
  return faults;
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

}  // namespace render
