#include "platform/web/web_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/web/page.h"

namespace platform::web {

namespace {

// The pixels a raster of the item covers, relative to its placement pixel: what it shows of its
// ink, or the window of it on the target.
render::PixelRect raster_rect(const render::DrawItem& item, const render::Box& ink) {
  if (item.windowed) return item.window;
  return render::device_bounds(ink, item.sx, item.sy, render::phase_offset(item.phase_x),
                               render::phase_offset(item.phase_y));
}

std::string raster_key(const render::DrawItem& item) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "|%.17g|%.17g|%d|%d|%d|%d|%d|%d|%d", item.sx, item.sy, item.phase_x,
                item.phase_y, item.windowed ? 1 : 0, item.window.x0, item.window.y0, item.window.x1,
                item.window.y1);
  return item.drawing->id + buf;
}

std::string colour_key(const std::string& base, const scene::ColorSettings& c, bool tint) {
  char buf[220];
  if (tint)
    std::snprintf(buf, sizeof buf, "T%.17g,%.17g,%.17g|", c.red_off, c.green_off, c.blue_off);
  else
    std::snprintf(buf, sizeof buf, "G%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g|", c.red_mul,
                  c.green_mul, c.blue_mul, c.alpha_mul, c.red_off, c.green_off, c.blue_off, c.alpha_off);
  return buf + base;
}

uint8_t channel(double in, double mul, double off) {
  return static_cast<uint8_t>(std::lround(std::clamp(in * mul + off, 0.0, 255.0)));
}

// Applies colour settings to unpremultiplied RGBA pixels in place.
void recolor(std::vector<uint8_t>& px, const scene::ColorSettings& c) {
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    px[i] = channel(px[i], c.red_mul, c.red_off);
    px[i + 1] = channel(px[i + 1], c.green_mul, c.green_off);
    px[i + 2] = channel(px[i + 2], c.blue_mul, c.blue_off);
    px[i + 3] = channel(px[i + 3], c.alpha_mul, c.alpha_off);
  }
}

size_t area_bytes(const render::PixelRect& r) {
  return static_cast<size_t>(r.x1 - r.x0) * static_cast<size_t>(r.y1 - r.y0) * 4;
}

}  // namespace

WebPainter::WebPainter(const scene::Catalog& catalog, const scene::CborValue& ink_table, size_t cache_bytes)
    : bound_(cache_bytes) {
  for (const auto& [id, box] : ink_table.members()) {
    if (!box.is_array() || box.size() != 4) continue;
    double v[4];
    size_t n = 0;
    for (const scene::CborValue& e : box.elements()) v[n++] = e.number();
    std::string name(id);
    if (catalog.find_drawing(name)) inks_[std::move(name)] = render::Box{v[0], v[1], v[2], v[3]};
  }
}

WebPainter::~WebPainter() {
  for (auto& [key, e] : cache_) dressup_release(e.handle);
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

WebPainter::Entry* WebPainter::add(const std::string& key, Entry e) {
  bytes_ += e.bytes;
  return &(cache_[key] = e);
}

// Drops the least recently painted rasters until the cache fits its bound. What this turn asked
// for or painted stays, even beyond the bound: the screen and a picture wait for their rasters
// side by side, and when the screen alone nearly fills the cache (the zoomed figure on a phone)
// dropping the one's rasters for the other's made both ask again on every turn, for good. What
// is still being made stays too.
void WebPainter::end_turn() {
  if (bytes_ > bound_) {
    std::vector<std::pair<uint64_t, std::string>> old;
    for (const auto& [key, e] : cache_)
      if (e.ready && e.used < turn_) old.emplace_back(e.used, key);
    std::sort(old.begin(), old.end());
    for (const auto& [used, key] : old) {
      if (bytes_ <= bound_) break;
      auto it = cache_.find(key);
      bytes_ -= it->second.bytes;
      dressup_release(it->second.handle);
      cache_.erase(it);
    }
  }
  ++turn_;
}

WebPainter::Entry* WebPainter::base(const render::DrawItem& item, bool ask) {
  const std::string key = raster_key(item);
  if (auto it = cache_.find(key); it != cache_.end()) {
    it->second.used = turn_;
    return &it->second;
  }
  if (!ask) return nullptr;
  Entry e;
  e.rect = raster_rect(item, ink(*item.drawing));
  e.file = item.drawing->file;
  e.id = item.drawing->id;
  e.used = turn_;
  if (e.rect.empty()) {
    e.ready = true;  // nothing to draw
  } else {
    e.handle = next_handle_++;
    e.bytes = area_bytes(e.rect);
    pending_[e.handle] = key;
    dressup_raster(e.handle, item.drawing->file.c_str(), item.drawing->id.c_str(), item.sx, item.sy,
                   render::phase_offset(item.phase_x) - e.rect.x0,
                   render::phase_offset(item.phase_y) - e.rect.y0, e.rect.x1 - e.rect.x0,
                   e.rect.y1 - e.rect.y0);
  }
  return add(key, e);
}

WebPainter::Entry* WebPainter::coloured(const render::DrawItem& item, Entry& b) {
  const bool tint = item.path == render::ColorPath::kTint;
  const std::string key = colour_key(raster_key(item), item.color, tint);
  if (auto it = cache_.find(key); it != cache_.end()) {
    it->second.used = turn_;
    return &it->second;
  }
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
  return add(key, e);
}

bool WebPainter::ready(const std::vector<render::DrawItem>& items) {
  bool all = true;
  for (const auto& item : items) {
    const Entry* e = base(item, true);
    if (!e->ready) all = false;
  }
  return all;
}

void WebPainter::begin(int target, int width, int height) {
  dressup_begin(target, width, height);
}

void WebPainter::fill(int target, const render::PixelRect& r, uint32_t rgb) {
  if (r.empty()) return;
  dressup_fill(target, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
}

void WebPainter::paint(int target, const std::vector<render::DrawItem>& items, int dx, int dy,
                       const render::PixelRect& clip) {
  if (!clip.empty()) dressup_clip(target, clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0);
  for (const auto& item : items) {
    Entry* b = base(item, false);
    if (!b || !b->ready || b->rect.empty()) continue;
    const int x = dx + item.x + b->rect.x0, y = dy + item.y + b->rect.y0;
    switch (item.path) {
      case render::ColorPath::kPlain:
        dressup_draw(target, b->handle, x, y, std::clamp(item.color.alpha_mul, 0.0, 1.0));
        break;
      case render::ColorPath::kTint:
        dressup_draw(target, coloured(item, *b)->handle, x, y, std::clamp(item.color.alpha_mul, 0.0, 1.0));
        break;
      case render::ColorPath::kGeneral:
        dressup_draw(target, coloured(item, *b)->handle, x, y, 1);
        break;
      case render::ColorPath::kSkip:
        break;
    }
  }
  if (!clip.empty()) dressup_unclip(target);
}

void WebPainter::raster_done(int handle, bool ok) {
  auto p = pending_.find(handle);
  if (p == pending_.end()) return;
  const std::string key = p->second;
  pending_.erase(p);
  auto it = cache_.find(key);
  if (it == cache_.end()) return;
  if (!ok) {
    const std::string message =
        "art file '" + it->second.file + "': drawing '" + it->second.id + "' cannot be drawn";
    bytes_ -= it->second.bytes;
    cache_.erase(it);
    if (on_failed_) on_failed_(message);
    return;
  }
  it->second.ready = true;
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
