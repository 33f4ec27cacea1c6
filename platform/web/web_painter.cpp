#include "platform/web/web_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "platform/web/page.h"
#include "render/recolor.h"

namespace platform::web {

namespace {

// The pixels a raster of the item covers, relative to its placement pixel: what it shows of its
// ink, or the window of it on the target.
render::PixelRect raster_rect(const render::DrawItem& item, const render::Box& ink) {
  if (item.windowed) return item.window;
  return render::device_bounds(ink, item.sx, item.sy, render::phase_offset(item.phase_x),
                               render::phase_offset(item.phase_y));
}

// Applies colour settings to straight RGBA pixels in place.
void recolor(std::vector<uint8_t>& px, const scene::ColorSettings& c) {
  auto byte = [](double v) { return static_cast<uint8_t>(std::lround(v)); };
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    const render::Straight s =
        render::apply_color(c, {static_cast<double>(px[i]), static_cast<double>(px[i + 1]),
                                static_cast<double>(px[i + 2]), static_cast<double>(px[i + 3])});
    px[i] = byte(s.r);
    px[i + 1] = byte(s.g);
    px[i + 2] = byte(s.b);
    px[i + 3] = byte(s.a);
  }
}

size_t area_bytes(const render::PixelRect& r) {
  return static_cast<size_t>(r.x1 - r.x0) * static_cast<size_t>(r.y1 - r.y0) * 4;
}

// Where a raster made for `made` lands when it stands in for `wanted` (same drawing): its pixel
// rectangle, relative to the wanted placement pixel, stretched by the ratio of their scales.
struct Placed {
  double x0, y0, x1, y1;
};
Placed stretched(const render::RasterKey& made, const render::PixelRect& rect,
                 const render::RasterKey& wanted) {
  const double fx = wanted.sx / made.sx, fy = wanted.sy / made.sy;
  const double wx = render::phase_offset(wanted.phase_x), wy = render::phase_offset(wanted.phase_y);
  const double mx = render::phase_offset(made.phase_x), my = render::phase_offset(made.phase_y);
  return {wx + (rect.x0 - mx) * fx, wy + (rect.y0 - my) * fy, wx + (rect.x1 - mx) * fx,
          wy + (rect.y1 - my) * fy};
}

}  // namespace

WebPainter::WebPainter(const scene::Catalog& catalog, const scene::CborValue& ink_table, size_t cache_bytes)
    : cache_(cache_bytes, [this](const render::RasterKey& key, Entry& e) { dropped(key, e); }) {
  for (const auto& [id, box] : ink_table.members()) {
    if (!box.is_array() || box.size() != 4) continue;
    double v[4];
    size_t n = 0;
    for (const scene::CborValue& e : box.elements()) v[n++] = e.number();
    std::string name(id);
    if (catalog.find_drawing(name)) inks_[std::move(name)] = render::Box{v[0], v[1], v[2], v[3]};
  }
  cache_.end_turn();  // turns are counted from the first
}

WebPainter::~WebPainter() {
  cache_.clear();
}

render::Box WebPainter::ink(const scene::Drawing& d) {
  auto it = inks_.find(d.id);
  if (it == inks_.end()) throw std::runtime_error("art file '" + d.file + "' has no drawing '" + d.id + "'");
  return it->second;
}

void WebPainter::set_listener(std::function<void()> ready, std::function<void(const std::string&)> failed) {
  on_ready_ = std::move(ready);
  on_failed_ = std::move(failed);
}

void WebPainter::dropped(const render::RasterKey& key, Entry& e) {
  if (e.handle) dressup_release(e.handle);
  if (key.form != render::RasterForm::kColor) return;
  by_handle_.erase(e.handle);
  if (!e.ready) return;
  auto it = at_hand_.find(key.id);
  if (it == at_hand_.end()) return;
  std::erase(it->second, key);
  if (it->second.empty()) at_hand_.erase(it);
}

WebPainter::Entry* WebPainter::base(const render::DrawItem& item, const render::RasterKey& key, bool ask) {
  if (Entry* e = cache_.find(key)) return e;
  if (!ask) return nullptr;
  Entry e;
  e.rect = raster_rect(item, ink(*item.drawing));
  e.file = item.drawing->file;
  if (e.rect.empty()) {
    e.ready = true;  // nothing to draw
    return cache_.insert(key, e, 0);
  }
  e.handle = next_handle_++;
  Entry* kept = cache_.insert(key, e, area_bytes(e.rect));
  if (!kept)
    throw std::runtime_error("art file '" + e.file + "': drawing '" + key.id +
                             "' is too large at this scale");
  pending_[e.handle] = key;
  by_handle_[e.handle] = {key, kept};
  dressup_raster(e.handle, item.drawing->file.c_str(), item.drawing->id.c_str(), item.sx, item.sy,
                 render::phase_offset(item.phase_x) - e.rect.x0,
                 render::phase_offset(item.phase_y) - e.rect.y0, e.rect.x1 - e.rect.x0,
                 e.rect.y1 - e.rect.y0);
  return kept;
}

// The raster of the same drawing at hand at the scale nearest the item's that covers all that
// the item's own raster would: a window of a large drawing may have been made for another part
// of it. Its edges may fall short by the pixel of antialiasing every raster has around its ink.
std::optional<render::RasterKey> WebPainter::stand_in(const render::DrawItem& item,
                                                      const render::RasterKey& key,
                                                      const render::RasterKey* at) {
  auto it = at_hand_.find(key.id);
  if (it == at_hand_.end()) return std::nullopt;
  const render::PixelRect wanted = raster_rect(item, ink(*item.drawing));
  std::optional<render::RasterKey> best;
  double best_gap = 0;
  for (const render::RasterKey& k : it->second) {
    if (at && (k.sx != at->sx || k.sy != at->sy)) continue;
    const Entry* e = cache_.peek(k);
    if (!e || !e->ready) continue;
    const Placed p = stretched(k, e->rect, key);
    if (p.x0 > wanted.x0 + 1 || p.y0 > wanted.y0 + 1 || p.x1 < wanted.x1 - 1 || p.y1 < wanted.y1 - 1)
      continue;
    const double gap = std::abs(std::log(k.sx / key.sx)) + std::abs(std::log(k.sy / key.sy));
    if (!best || gap < best_gap) {
      best = k;
      best_gap = gap;
    }
  }
  return best;
}

WebPainter::Source WebPainter::source(const render::DrawItem& item) {
  Source s;
  s.key = render::raster_key(item);
  if (Entry* e = cache_.find(s.key); e && e->ready) {
    s.entry = e;
    s.exact = true;
    return s;
  }
  if (auto k = stand_in(item, s.key)) {
    s.key = *k;
    s.entry = cache_.find(*k);
  }
  return s;
}

WebPainter::Entry* WebPainter::coloured(const render::DrawItem& item, const render::RasterKey& base_key,
                                        const Entry& b) {
  const bool tint = item.path == render::ColorPath::kTint;
  render::RasterKey key = base_key;
  key.form = tint ? render::RasterForm::kTinted : render::RasterForm::kRecolored;
  if (tint) {
    key.color = {};
    key.color.red_off = item.color.red_off;
    key.color.green_off = item.color.green_off;
    key.color.blue_off = item.color.blue_off;
  } else {
    key.color = item.color;
  }
  if (Entry* e = cache_.find(key)) return e;
  Entry e = b;
  e.handle = next_handle_++;
  const int w = b.rect.x1 - b.rect.x0, h = b.rect.y1 - b.rect.y0;
  if (tint) {
    dressup_tint(e.handle, b.handle, std::clamp(item.color.red_off, 0.0, 255.0),
                 std::clamp(item.color.green_off, 0.0, 255.0), std::clamp(item.color.blue_off, 0.0, 255.0));
  } else {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    dressup_read_pixels(b.handle, px.data());
    recolor(px, item.color);
    dressup_from_pixels(e.handle, px.data(), w, h);
  }
  if (Entry* kept = cache_.insert(key, e, area_bytes(e.rect))) return kept;
  dressup_release(e.handle);
  return nullptr;
}

bool WebPainter::ready(const std::vector<render::DrawItem>& items) {
  bool all = true;
  // A drawing that nothing can stand in for holds the frame back: its raster is asked for first.
  std::vector<const render::DrawItem*> later;
  for (const auto& item : items) {
    const render::RasterKey key = render::raster_key(item);
    if (const Entry* e = base(item, key, false)) {
      all = all && e->ready;
    } else if (stand_in(item, key)) {
      later.push_back(&item);
      all = false;
    } else {
      all = base(item, key, true)->ready && all;
    }
  }
  for (const render::DrawItem* item : later) base(*item, render::raster_key(*item), true);
  return all;
}

bool WebPainter::presentable(const std::vector<render::DrawItem>& items, bool allow_later) {
  for (const auto& item : items)
    if (!(allow_later && item.later) && !source(item).entry) return false;
  return true;
}

WebPainter::Source WebPainter::chosen(const render::DrawItem& item) {
  auto it = item.source ? by_handle_.find(item.source) : by_handle_.end();
  if (it == by_handle_.end()) return source(item);
  const render::RasterKey& k = it->second.key;
  return {k, it->second.entry,
          k.sx == item.sx && k.sy == item.sy && k.phase_x == item.phase_x && k.phase_y == item.phase_y &&
              k.windowed == item.windowed && (!k.windowed || k.window == item.window)};
}

WebPainter::Painted WebPainter::painted(const render::DrawItem& item) {
  listed_.push_back({item.drawing, item.sx, item.sy});
  if (item.path == render::ColorPath::kSkip) return {};
  Source s = source(item);
  if (s.exact && run_from_) {
    // Folded into the run of stand-ins before it, from its raster at the run's scale.
    if (auto k = stand_in(item, s.key, &*run_from_)) {
      s.key = *k;
      s.entry = cache_.find(*k);
      s.exact = false;
    }
  }
  if (!s.entry || s.entry->rect.empty()) return {};
  on_screen_.push_back(s.key);
  if (s.exact) {
    run_from_.reset();
    return {s.entry->handle, s.entry->rect};
  }
  if (!stretching_ && was_sharp_) way_back_ = {shown_before_.begin(), shown_before_.end()};
  stretching_ = true;
  way_back_.insert(s.key);
  const render::RasterKey wanted = render::raster_key(item);
  on_screen_.push_back(wanted);  // coming, or come and not yet painted in
  const Placed p = stretched(s.key, s.entry->rect, wanted);
  // Only a stretch starts a run: a stand-in at the same scale (another phase) is drawn alone.
  if (s.key.sx * s.key.sy < wanted.sx * wanted.sy)
    run_from_ = s.key;
  else
    run_from_.reset();
  // Stretched within a run (paint()), a layer may be moved half a pixel onto the run's grid,
  // and the filter blends its edge pixels with the next ones of the run, a pixel of the old
  // scale stretched.
  const int mx = static_cast<int>(std::ceil(wanted.sx / s.key.sx)) + 1,
            my = static_cast<int>(std::ceil(wanted.sy / s.key.sy)) + 1;
  return {s.entry->handle,
          {static_cast<int>(std::floor(p.x0)) - mx, static_cast<int>(std::floor(p.y0)) - my,
           static_cast<int>(std::ceil(p.x1)) + mx, static_cast<int>(std::ceil(p.y1)) + my}};
}

void WebPainter::forget_replaced() {
  // Once for each screen listed: until the next, the same two lists would say the same again.
  if (!listed_anew_) return;
  listed_anew_ = false;
  if (way_back_.empty()) return;
  std::unordered_set<std::string_view> gone;
  for (const Listed& l : listed_before_) {
    if (std::find(listed_.begin(), listed_.end(), l) != listed_.end()) continue;
    // Listed still, at another scale: a zoom, whose way back is all of the figure, also what
    // it no longer shows.
    if (std::any_of(listed_.begin(), listed_.end(), [&](const Listed& n) { return n.drawing == l.drawing; }))
      return;
    gone.insert(l.drawing->id);
  }
  std::erase_if(way_back_, [&](const render::RasterKey& k) { return gone.contains(k.id); });
}

void WebPainter::end_turn() {
  forget_replaced();
  // Kept whatever the bound, lest the cache drop what it waits for to make room for what it
  // keeps: the screen's rasters, those still being made, then the way back.
  for (const render::RasterKey& key : on_screen_) cache_.find(key);
  for (const auto& [handle, key] : pending_) cache_.find(key);
  for (const render::RasterKey& key : way_back_) cache_.find(key);
  cache_.end_turn();
}

bool WebPainter::begin(int target, int width, int height) {
  target_rect_ = {0, 0, width, height};
  if (target == 0) {
    std::swap(shown_before_, on_screen_);
    on_screen_.clear();
    std::swap(listed_before_, listed_);
    listed_.clear();
    listed_anew_ = true;
    was_sharp_ = !stretching_;
    stretching_ = false;
    run_from_.reset();
  }
  return dressup_begin(target, width, height) != 0;
}

void WebPainter::clip(int target, const std::vector<render::PixelRect>& rects) {
  std::vector<int> xywh;
  xywh.reserve(rects.size() * 4);
  for (const render::PixelRect& r : rects)
    for (int v : {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0}) xywh.push_back(v);
  dressup_clip_rects(target, xywh.data(), static_cast<int>(rects.size()));
}

void WebPainter::unclip(int target) {
  dressup_unclip(target);
}

void WebPainter::fill(int target, const render::PixelRect& r, uint32_t rgb) {
  if (r.empty()) return;
  dressup_fill(target, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
}

// A run of stand-ins that one zoom stretches alike (the same ratio of scales, their rasters on
// one grid of whole pixels at the old scale) is composed at the old scale, each raster copied 1:1,
// and that stretched once: the screen's pixels filtered once instead of once for each layer.
// Compositing them over each other first changes nothing, since painting over is associative;
// only the filter's blending at their edges differs, by a little.
struct WebPainter::Run {
  struct Layer {
    int handle;
    double x, y, w, h;  // where it lands on the target, stretched
    int iu, iv;         // its top-left pixel on the old scale's grid, from the run's first
    double alpha;
  };
  std::vector<Layer> layers;
  double fx = 1, fy = 1;

  // Whether the layer goes on the run's grid; a layer off it by half a target pixel or less is
  // put on it.
  bool joins(const Layer& l, double lfx, double lfy, int& iu, int& iv) const {
    if (layers.empty()) {
      iu = iv = 0;
      return true;
    }
    if (std::abs(lfx - fx) > 1e-9 * fx || std::abs(lfy - fy) > 1e-9 * fy) return false;
    const double u = (l.x - layers[0].x) / fx, v = (l.y - layers[0].y) / fy;
    iu = static_cast<int>(std::lround(u));
    iv = static_cast<int>(std::lround(v));
    return std::abs(u - iu) * fx <= 0.5 && std::abs(v - iv) * fy <= 0.5;
  }
};

void WebPainter::flush(Run& run, int target, const render::PixelRect& cut) {
  // Shrinking, the filter already reads only the target's pixels: composing first would cost more.
  if (run.layers.size() < 2 || run.fx * run.fy <= 1) {
    for (const Run::Layer& l : run.layers) dressup_draw_scaled(target, l.handle, l.x, l.y, l.w, l.h, l.alpha);
    run.layers.clear();
    return;
  }
  const double ox = run.layers[0].x, oy = run.layers[0].y;
  // The run's pixels at the old scale, as far as the target shows them (a pixel more each side
  // for the filter).
  int u0 = std::numeric_limits<int>::max(), v0 = u0, u1 = std::numeric_limits<int>::min(), v1 = u1;
  for (const Run::Layer& l : run.layers) {
    u0 = std::min(u0, l.iu);
    v0 = std::min(v0, l.iv);
    u1 = std::max(u1, l.iu + static_cast<int>(std::lround(l.w / run.fx)));
    v1 = std::max(v1, l.iv + static_cast<int>(std::lround(l.h / run.fy)));
  }
  u0 = std::max(u0, static_cast<int>(std::floor((cut.x0 - ox) / run.fx)) - 1);
  v0 = std::max(v0, static_cast<int>(std::floor((cut.y0 - oy) / run.fy)) - 1);
  u1 = std::min(u1, static_cast<int>(std::ceil((cut.x1 - ox) / run.fx)) + 1);
  v1 = std::min(v1, static_cast<int>(std::ceil((cut.y1 - oy) / run.fy)) + 1);
  if (u1 > u0 && v1 > v0) {
    dressup_run_begin(u1 - u0, v1 - v0);
    for (const Run::Layer& l : run.layers) dressup_draw(kRunTarget, l.handle, l.iu - u0, l.iv - v0, l.alpha);
    dressup_run_end(target, ox + u0 * run.fx, oy + v0 * run.fy, (u1 - u0) * run.fx, (v1 - v0) * run.fy);
  }
  run.layers.clear();
}

void WebPainter::paint(int target, const std::vector<render::DrawItem>& items, int dx, int dy,
                       const render::PixelRect& clip) {
  if (!clip.empty()) WebPainter::clip(target, {clip});
  const render::PixelRect cut = clip.empty() ? target_rect_ : render::cut(clip, target_rect_);
  const bool runs = dressup_composes_runs() != 0;
  Run run;
  for (const auto& item : items) {
    if (item.path == render::ColorPath::kSkip) continue;
    const Source s = chosen(item);
    if (!s.entry || !s.entry->ready || s.entry->rect.empty()) continue;
    const Entry* e = s.entry;
    if (item.path != render::ColorPath::kPlain) {
      e = coloured(item, s.key, *s.entry);
      if (!e) continue;
    }
    const double alpha =
        item.path == render::ColorPath::kGeneral ? 1 : std::clamp(item.color.alpha_mul, 0.0, 1.0);
    if (s.exact) {
      flush(run, target, cut);
      dressup_draw(target, e->handle, dx + item.x + e->rect.x0, dy + item.y + e->rect.y0, alpha);
      continue;
    }
    const render::RasterKey wanted = render::raster_key(item);
    const Placed p = stretched(s.key, e->rect, wanted);
    if (!runs) {
      dressup_draw_scaled(target, e->handle, dx + item.x + p.x0, dy + item.y + p.y0, p.x1 - p.x0, p.y1 - p.y0,
                          alpha);
      continue;
    }
    Run::Layer l{e->handle, dx + item.x + p.x0, dy + item.y + p.y0, p.x1 - p.x0, p.y1 - p.y0, 0, 0, alpha};
    const double fx = wanted.sx / s.key.sx, fy = wanted.sy / s.key.sy;
    if (!run.joins(l, fx, fy, l.iu, l.iv)) {
      flush(run, target, cut);
      l.iu = l.iv = 0;
    }
    if (run.layers.empty()) {
      run.fx = fx;
      run.fy = fy;
    }
    run.layers.push_back(l);
  }
  flush(run, target, cut);
  if (!clip.empty()) unclip(target);
}

void WebPainter::raster_done(int handle, bool ok) {
  auto p = pending_.find(handle);
  Entry* e = p == pending_.end() ? nullptr : cache_.peek(p->second);
  if (!e || e->handle != handle) {
    // Dropped while it was being made: the page's copy goes too.
    if (p != pending_.end()) pending_.erase(p);
    dressup_release(handle);
    return;
  }
  const render::RasterKey key = p->second;
  pending_.erase(p);
  if (!ok) {
    const std::string message = "art file '" + e->file + "': drawing '" + key.id + "' cannot be drawn";
    cache_.erase(key);
    if (on_failed_) on_failed_(message);
    return;
  }
  e->ready = true;
  at_hand_[key.id].push_back(key);
  if (on_ready_) on_ready_();
}

void WebPainter::encode(int target, int quality, Picture::JpegDone done) {
  const int id = next_encode_++;
  encodes_[id] = std::move(done);
  dressup_encode(target, quality, id);
}

void WebPainter::encoded(int id, std::vector<uint8_t> jpeg) {
  auto it = encodes_.find(id);
  if (it == encodes_.end()) return;
  auto done = std::move(it->second);
  encodes_.erase(it);
  if (!jpeg.empty() && done) done(std::move(jpeg));
}

void WebPicture::capture_jpeg(const scene::Clip& clip, int width, int height, int quality, JpegDone done) {
  require_picture_size(width, height);
  Waiting w{{}, width, height, quality, std::move(done)};
  render::walk(clip, render::Viewport{}, width, height, nullptr, *painter_, w.items);
  waiting_.push_back(std::move(w));
  resume();
}

void WebPicture::resume() {
  for (size_t i = 0; i < waiting_.size();) {
    if (!painter_->ready(waiting_[i].items)) {
      ++i;
      continue;
    }
    Waiting w = std::move(waiting_[i]);
    waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
    finish(w);
  }
}

void WebPicture::finish(Waiting& w) {
  const int target = next_target_++;
  painter_->begin(target, w.width, w.height);
  painter_->fill(target, {0, 0, w.width, w.height}, 0xffffff);
  painter_->paint(target, w.items, 0, 0);
  painter_->encode(target, w.quality, std::move(w.done));
}

}  // namespace platform::web
