/*
 * Keeps rasters in a list ordered by last use, with a hash index into the list and a running byte
 * total. Lookups move an entry to the front, trimming takes from the back, and a surface is
 * destroyed when its entry leaves.
 */
#include "render/raster_cache.h"

#include <functional>

namespace render {

size_t RasterKeyHash::operator()(const RasterKey& k) const {
  size_t h = std::hash<std::string>{}(k.id);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(std::hash<double>{}(k.sx));
  mix(std::hash<double>{}(k.sy));
  mix(static_cast<size_t>(k.phase_x) * 31 + static_cast<size_t>(k.phase_y));
  mix(static_cast<size_t>(k.form));
  // Fields left out of the hash cost at most collisions, since the index still compares whole
  // keys.
  if (k.windowed)
    for (int v : {k.window.x0, k.window.y0, k.window.x1, k.window.y1}) mix(std::hash<int>{}(v));
  if (k.form == RasterForm::kRecolored)
    for (double v : {k.color.red_mul, k.color.green_mul, k.color.blue_mul, k.color.alpha_mul, k.color.red_off,
                     k.color.green_off, k.color.blue_off, k.color.alpha_off})
      mix(std::hash<double>{}(v));
  return h;
}

size_t raster_bytes(const Raster& r) {
  if (!r.surface) return 0;
  return static_cast<size_t>(cairo_image_surface_get_stride(r.surface)) *
         static_cast<size_t>(cairo_image_surface_get_height(r.surface));
}

const Raster* RasterCache::find(const RasterKey& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  // Splicing relinks the node without moving it, so the iterator held in the index stays valid.
  entries_.splice(entries_.begin(), entries_, it->second);
  return &it->second->raster;
}

const Raster* RasterCache::insert(const RasterKey& key, Raster raster) {
  const size_t n = raster_bytes(raster);
  // Refused before anything is evicted, and the surface remains the caller's to destroy.
  if (n > max_bytes_) return nullptr;
  // The old raster leaves first so its bytes are not counted: with a bound of 100 and 90 held,
  // replacing 30 by 35 gives 95 and evicts nothing.
  if (auto it = index_.find(key); it != index_.end()) {
    bytes_ -= it->second->bytes;
    if (it->second->raster.surface) cairo_surface_destroy(it->second->raster.surface);
    entries_.erase(it->second);
    index_.erase(it);
  }
  while (!entries_.empty() && bytes_ + n > max_bytes_) drop_back();
  entries_.push_front(Entry{key, raster, n});
  index_[key] = entries_.begin();
  bytes_ += n;
  return &entries_.front().raster;
}

void RasterCache::drop_back() {
  Entry& e = entries_.back();
  bytes_ -= e.bytes;
  if (e.raster.surface) cairo_surface_destroy(e.raster.surface);
  // The key lives in the list node, so the index entry goes before the node does.
  index_.erase(e.key);
  entries_.pop_back();
}

// Lowering the bound evicts at once, which invalidates pointers find() or insert() returned for
// the dropped entries.
void RasterCache::set_max_bytes(size_t max_bytes) {
  max_bytes_ = max_bytes;
  while (!entries_.empty() && bytes_ > max_bytes_) drop_back();
}

void RasterCache::clear() {
  while (!entries_.empty()) drop_back();
}

}  // namespace render
