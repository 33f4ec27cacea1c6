/*
 * Loads art files through librsvg and turns their drawings into cairo surfaces. Each file is
 * opened once and kept with its handle or its error; measuring and drawing then go through that
 * entry, and measured ink boxes are kept beside it. Rendering has two halves: record() uses the
 * parsed file to produce vector commands or a finished raster, and replay() makes pixels from the
 * result without touching the library. Surfaces are plain cairo references, so each path must hand
 * its surface on or destroy it exactly once.
 */
#include "render/svg_library.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "render/svg_guard.h"

namespace render {

namespace {

// A transparent ARGB32 surface for the pixels of r.
cairo_surface_t* new_raster_surface(const PixelRect& r, const std::string& id) {
  // Cairo reports failure through the status of the returned surface, not through a null pointer,
  // and even an error surface is released with destroy. A new image surface starts zeroed, which
  // is fully transparent.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.x1 - r.x0, r.y1 - r.y0);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    throw std::runtime_error("no memory for a raster of drawing '" + id + "'");
  }
  return s;
}

// Far beyond any screen; keeps a mistaken scale from asking cairo for an impossible surface.
constexpr int kMaxSide = 16384;

// Takes ownership of the error and frees it, so the caller must not use it again; null gives a
// general message.
std::string take_message(GError* err) {
  std::string m = err && err->message ? err->message : "unknown error";
  if (err) g_error_free(err);
  return m;
}

// The raster cut to the pixels that are not fully transparent; an empty raster when none are.
// Only worth a copy when it saves a good part of the pixels.
Raster trimmed(Raster r) {
  cairo_surface_t* s = r.surface;
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  // ARGB32 pixels are 32-bit words in the machine's byte order with alpha in the top byte, so
  // shifting by 24 isolates it. The stride is in bytes, hence the sum before the cast.
  auto row = [&](int y) { return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride); };
  int x0 = w, x1 = 0, y0 = h, y1 = 0;
  for (int y = 0; y < h; ++y) {
    const uint32_t* p = row(y);
    int a = 0;
    while (a < w && (p[a] >> 24) == 0) ++a;
    if (a == w) continue;
    // Needs no lower bound: the row has a pixel that is not transparent, or it would have been
    // skipped above.
    int b = w;
    while ((p[b - 1] >> 24) == 0) --b;
    x0 = std::min(x0, a);
    x1 = std::max(x1, b);
    y0 = std::min(y0, y);
    y1 = y + 1;
  }
  // Still zero when no row had such a pixel. The surface belongs to this function by now, so it is
  // destroyed here.
  if (y1 == 0) {
    cairo_surface_destroy(s);
    return {};
  }
  const int tw = x1 - x0, th = y1 - y0;
  // For a 100 by 100 raster the limit is 7,500 pixels: ink of 90 by 90 keeps the original, ink of
  // 80 by 90 is copied.
  if (static_cast<double>(tw) * th > 0.75 * w * h) return r;
  cairo_surface_t* t = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tw, th);
  // Trimming only saves memory, so a failed allocation falls back to the full raster.
  if (cairo_surface_status(t) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(t);
    return r;
  }
  const int ts = cairo_image_surface_get_stride(t);
  unsigned char* out = cairo_image_surface_get_data(t);
  for (int y = 0; y < th; ++y)
    std::memcpy(out + static_cast<size_t>(y) * ts, row(y0 + y) + x0, static_cast<size_t>(tw) * 4);
  // Cairo has to be told when pixels are written behind its back.
  cairo_surface_mark_dirty(t);
  cairo_surface_destroy(s);
  // The offsets grow by what was cut off, so the remaining pixels land where they did before.
  return {t, r.left + x0, r.top + y0};
}

}  // namespace

SvgLibrary::~SvgLibrary() {
  for (auto& [name, f] : files_)
    if (f.handle) g_object_unref(f.handle);
}

SvgLibrary::File& SvgLibrary::open(const std::string& file) {
  // The entry is made before anything can fail, so a bad file keeps its error and is not read
  // again by this library. References to entries stay valid as others are added, because a
  // std::map does not move its elements.
  auto [it, fresh] = files_.try_emplace(file);
  File& f = it->second;
  if (!fresh) return f;
  const auto path = assets_dir_ / file;
  {
    std::error_code ec;
    // On Linux a folder can be opened like a file and fails only when read, so it is caught first
    // for a clear message.
    if (std::filesystem::is_directory(path, ec)) {
      f.error = "art file '" + file + "' is a folder, not a file";
      return f;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      f.error = "art file '" + file + "' cannot be read: " + std::strerror(errno);
      return f;
    }
    std::string text;
    try {
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {
      f.error = "art file '" + file + "' cannot be read: " + e.what();
      return f;
    }
    if (auto fault = unsafe_for_svg_library(text)) {
      f.error = "art file '" + file + "' is refused: " + *fault;
      return f;
    }
    for (const char* effect : {"<filter", "<mask", "<image", "<pattern"})
      if (text.find(effect) != std::string::npos) f.effects = true;
  }
  GError* err = nullptr;
  f.handle = rsvg_handle_new_from_file(path.c_str(), &err);
  if (!f.handle) {
    f.error = "art file '" + file + "' cannot be read: " + take_message(err);
    return f;
  }
  rsvg_handle_set_dpi(f.handle, 96);
  gdouble w = 0, h = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(f.handle, &w, &h) || w <= 0 || h <= 0) {
    // Without a size of its own the document is laid out on the screen's logical size.
    w = 540;
    h = 960;
  }
  f.width = w;
  f.height = h;
  return f;
}

SvgLibrary::File& SvgLibrary::usable(const std::string& file, const std::string& id) {
  File& f = open(file);
  // This comes before the id test because a file with an error may have no handle to ask.
  if (!f.error.empty()) throw std::runtime_error("drawing '" + id + "': " + f.error);
  // An empty id would make the bare reference "#", so it is treated as missing.
  if (id.empty() || !rsvg_handle_has_sub(f.handle, ("#" + id).c_str()))
    throw std::runtime_error("art file '" + file + "' has no drawing '" + id + "'");
  return f;
}

std::optional<std::string> SvgLibrary::check(const std::string& file, const std::string& id) {
  try {
    usable(file, id);
    // Reaching this line means that usable() did not throw; its message is otherwise returned as
    // the fault.
    return std::nullopt;
  } catch (const std::runtime_error& e) {
    return std::string(e.what());
  }
}

std::optional<std::string> SvgLibrary::file_fault(const std::string& file) {
  const File& f = open(file);
  if (f.error.empty()) return std::nullopt;
  return f.error;
}

const Box& SvgLibrary::ink(const std::string& file, const std::string& id) {
  File& f = open(file);
  // A box is stored only after usable() has accepted the file and the id, so a hit needs no
  // further test.
  if (auto it = f.inks.find(id); it != f.inks.end()) return it->second;
  usable(file, id);
  RsvgRectangle viewport{0, 0, f.width, f.height};
  RsvgRectangle ink{}, logical{};
  GError* err = nullptr;
  if (!rsvg_handle_get_geometry_for_layer(f.handle, ("#" + id).c_str(), &viewport, &ink, &logical, &err))
    throw std::runtime_error("art file '" + file + "': drawing '" + id +
                             "' cannot be measured: " + take_message(err));
  Box b{ink.x, ink.y, ink.width, ink.height};
  // An endless or undefined extent becomes an empty box, which device_bounds turns into no pixels
  // at all.
  if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.w) || !std::isfinite(b.h)) b = {};
  return f.inks.emplace(id, b).first->second;
}

Recording::~Recording() {
  if (commands) cairo_surface_destroy(commands);
  if (raster.surface) cairo_surface_destroy(raster.surface);
}

// The source is emptied so that its destructor does not release surfaces that now belong here.
Recording::Recording(Recording&& o) noexcept : commands(o.commands), rect(o.rect), raster(o.raster) {
  o.commands = nullptr;
  o.raster = {};
}

Recording& Recording::operator=(Recording&& o) noexcept {
  if (this != &o) {
    this->~Recording();
    commands = o.commands;
    rect = o.rect;
    raster = o.raster;
    o.commands = nullptr;
    o.raster = {};
  }
  return *this;
}

Recording SvgLibrary::record(const std::string& file, const std::string& id, double sx, double sy, double px,
                             double py, const PixelRect* window) {
  // Also opens and validates the file, throwing if it is unusable, so the lookup with at() below
  // finds its entry.
  const Box& box = ink(file, id);
  PixelRect r = device_bounds(box, sx, sy, px, py);
  if (window) r = cut(r, *window);
  // A recording with neither commands nor raster stands for nothing to show, and replay() returns
  // an empty raster for it.
  if (r.empty()) return {};
  File& f = files_.at(file);
  const std::string sub = "#" + id;
  RsvgRectangle viewport{0, 0, f.width, f.height};
  // Consumes the cairo context whether drawing succeeds or not, so no caller destroys it.
  auto render = [&](cairo_t* cr) {
    GError* err = nullptr;
    const bool ok = rsvg_handle_render_layer(f.handle, cr, sub.c_str(), &viewport, &err);
    cairo_destroy(cr);
    if (!ok)
      throw std::runtime_error("art file '" + file + "': drawing '" + id +
                               "' cannot be drawn: " + take_message(err));
  };
  // Called after the cuts on both paths, so a huge drawing is accepted when the part that shows is
  // small.
  auto too_large = [&] {
    if (r.x1 - r.x0 > kMaxSide || r.y1 - r.y0 > kMaxSide)
      throw std::runtime_error("drawing '" + id + "' of '" + file + "' is too large at this scale");
  };

  // The drawing's vector commands are recorded first: their ink extents honour clip paths, which
  // the ink box does not, so only the pixels that show are made. Art with effects that need
  // pixels of their own is drawn directly.
  Recording out;
  if (!f.effects) {
    // Bounded to the pixels asked for: unbounded, a group (an opacity, a mask) in a drawing
    // blown up by its own transforms is made at its whole size, gigabytes for a few lines of art.
    const cairo_rectangle_t asked{static_cast<double>(r.x0), static_cast<double>(r.y0),
                                  static_cast<double>(r.x1 - r.x0), static_cast<double>(r.y1 - r.y0)};
    out.commands = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &asked);
    cairo_t* rc = cairo_create(out.commands);
    cairo_translate(rc, px, py);
    cairo_scale(rc, sx, sy);
    render(rc);
    double x = 0, y = 0, w = 0, h = 0;
    cairo_recording_surface_ink_extents(out.commands, &x, &y, &w, &h);
    // Returning early or throwing releases the commands, because out owns them already.
    if (!(w > 0 && h > 0)) return {};
    // The extents are in device pixels already, hence scale 1 and phase 0. The cut keeps the
    // result within the pixels asked for, since device_bounds adds a margin.
    r = cut(r, device_bounds(Box{x, y, w, h}, 1, 1, 0, 0));
    if (r.empty()) return {};
    too_large();
    out.rect = r;
    return out;
  }
  too_large();
  cairo_surface_t* s = new_raster_surface(r, id);
  cairo_t* cr = cairo_create(s);
  // Moves pixel (r.x0, r.y0) to the surface's corner: with r.x0 at -3 and a phase of 0.25, the
  // origin falls at 3.25.
  cairo_translate(cr, px - r.x0, py - r.y0);
  cairo_scale(cr, sx, sy);
  try {
    render(cr);
  } catch (...) {
    // The surface has no owner yet, so it must be released by hand before the exception goes on.
    cairo_surface_destroy(s);
    throw;
  }
  // Pending drawing must reach memory before trimmed() reads the pixels directly.
  cairo_surface_flush(s);
  out.raster = trimmed({s, r.x0, r.y0});
  return out;
}

Raster SvgLibrary::replay(Recording&& recording, const std::string& id) {
  // Moved into a local so that the commands are released on return and also when the surface below
  // cannot be made.
  Recording r = std::move(recording);
  if (!r.commands) {
    const Raster made = r.raster;
    // Hands the surface to the caller; left in place, it would be destroyed with the local.
    r.raster = {};
    return made;
  }
  cairo_surface_t* s = new_raster_surface(r.rect, id);
  cairo_t* cr = cairo_create(s);
  // The recording is in pixels relative to the placement pixel, so it is shifted back by the
  // rectangle's corner.
  cairo_set_source_surface(cr, r.commands, -r.rect.x0, -r.rect.y0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  return trimmed({s, r.rect.x0, r.rect.y0});
}

Raster SvgLibrary::rasterize(const std::string& file, const std::string& id, double sx, double sy, double px,
                             double py, const PixelRect* window) {
  return replay(record(file, id, sx, sy, px, py, window), id);
}

}  // namespace render
