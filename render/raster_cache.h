#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

#include "render/walk.h"
#include "scene/color_settings.h"

namespace render {

/// What a cached raster holds: the drawing's own colours (also the mask a tint is painted
/// through), one colour through its alpha (a tint, whose colour is the settings' offsets), or
/// its pixels with general colour settings applied.
enum class RasterForm : unsigned char { kColor, kTinted, kRecolored };

/// What a raster was made for: the drawing, its device scale and its sub-pixel phase (in steps);
/// for a drawing that reaches beyond its target, the window of it that was made; for a tinted
/// or recoloured raster also the colour settings.
struct RasterKey {
  std::string id;
  double sx = 1, sy = 1;
  int phase_x = 0, phase_y = 0;
  bool windowed = false;
  PixelRect window;  ///< pixels relative to the placement pixel, when windowed
  RasterForm form = RasterForm::kColor;
  scene::ColorSettings color;
  bool operator==(const RasterKey&) const = default;
};

/// The key of the raster an item is painted from, in the drawing's own colours.
[[nodiscard]] inline RasterKey raster_key(const DrawItem& item) {
  RasterKey key{item.drawing->id, item.sx, item.sy};
  key.phase_x = item.phase_x;
  key.phase_y = item.phase_y;
  key.windowed = item.windowed;
  key.window = item.window;
  return key;
}

/// Folds v into the hash h (for keys hashed field by field).
inline void hash_mix(size_t& h, size_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

struct RasterKeyHash {
  size_t operator()(const RasterKey& k) const {
    size_t h = std::hash<std::string>{}(k.id);
    auto mix = [&h](size_t v) { hash_mix(h, v); };
    mix(std::hash<double>{}(k.sx));
    mix(std::hash<double>{}(k.sy));
    mix(static_cast<size_t>(k.phase_x) * 31 + static_cast<size_t>(k.phase_y));
    mix(static_cast<size_t>(k.form));
    if (k.windowed)
      for (int v : {k.window.x0, k.window.y0, k.window.x1, k.window.y1}) mix(std::hash<int>{}(v));
    if (k.form != RasterForm::kColor)
      for (double v : {k.color.red_mul, k.color.green_mul, k.color.blue_mul, k.color.alpha_mul,
                       k.color.red_off, k.color.green_off, k.color.blue_off, k.color.alpha_off})
        mix(std::hash<double>{}(v));
    return h;
  }
};

/// Rasters of any painter kept by least recent use, bounded by the bytes of their pixels; a
/// raster is handed to `drop` as it leaves.
///
/// Once turns are counted (end_turn), what was found or kept in the current turn is never
/// dropped, though the bound is passed for it: the screen and a picture that wait for their
/// rasters side by side keep all they hold, where dropping the one's for the other's would make
/// both ask again on every turn, for good. Only at the turn's end is the cache brought back
/// within its bound, from what the turn did not use.
template <class Value>
class BasicRasterCache {
 public:
  using Drop = std::function<void(const RasterKey&, Value&)>;
  BasicRasterCache(size_t max_bytes, Drop drop) : max_bytes_(max_bytes), drop_(std::move(drop)) {}
  ~BasicRasterCache() { clear(); }
  BasicRasterCache(const BasicRasterCache&) = delete;
  BasicRasterCache& operator=(const BasicRasterCache&) = delete;

  /// The raster made for key, now the most recently used, or nullptr.
  Value* find(const RasterKey& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, it->second);
    it->second->turn = turn_;
    return &it->second->value;
  }
  /// The raster made for key as it stands in the order of use, or nullptr.
  Value* peek(const RasterKey& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &it->second->value;
  }
  /// Keeps a raster of `bytes`, dropping the least recently used ones beyond the bound (at the
  /// turn's end, when turns are counted). Returns
  /// the kept raster, or nullptr when it alone is larger than the bound (the caller still owns
  /// it then).
  Value* insert(const RasterKey& key, Value value, size_t bytes) {
    if (bytes > max_bytes_) return nullptr;
    erase(key);
    // Counting turns, the cache is trimmed only at their ends: a raster kept early in a turn must
    // not push out one that the same turn asks for later.
    while (turn_ == 0 && droppable() && bytes_ + bytes > max_bytes_) drop_back();
    entries_.push_front(Entry{key, std::move(value), bytes, turn_});
    index_[key] = entries_.begin();
    bytes_ += bytes;
    return &entries_.front().value;
  }
  /// Drops one raster.
  void erase(const RasterKey& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    auto entry = it->second;
    index_.erase(it);
    bytes_ -= entry->bytes;
    drop_(entry->key, entry->value);
    entries_.erase(entry);
  }
  /// Ends a turn: what it did not use goes, as far as the cache is beyond its bound.
  void end_turn() {
    while (droppable() && bytes_ > max_bytes_) drop_back();
    ++turn_;
  }
  void clear() {
    while (!entries_.empty()) drop_back();
  }
  /// Drops every raster whose key `drop` picks.
  template <typename Pick>
  void erase_if(Pick&& drop) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (!drop(it->key)) {
        ++it;
        continue;
      }
      bytes_ -= it->bytes;
      index_.erase(it->key);
      drop_(it->key, it->value);
      it = entries_.erase(it);
    }
  }
  /// Sets the bound, dropping the least recently used rasters beyond it.
  void set_max_bytes(size_t max_bytes) {
    max_bytes_ = max_bytes;
    while (droppable() && bytes_ > max_bytes_) drop_back();
  }
  [[nodiscard]] size_t bytes() const { return bytes_; }
  [[nodiscard]] size_t max_bytes() const { return max_bytes_; }
  [[nodiscard]] size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    RasterKey key;
    Value value;
    size_t bytes;
    uint64_t turn;
  };
  // What was used in this turn stands before all that was not, so the back is the one to check.
  [[nodiscard]] bool droppable() const {
    return !entries_.empty() && (turn_ == 0 || entries_.back().turn != turn_);
  }
  void drop_back() {
    Entry& e = entries_.back();
    bytes_ -= e.bytes;
    index_.erase(e.key);
    drop_(e.key, e.value);
    entries_.pop_back();
  }

  size_t max_bytes_;
  Drop drop_;
  size_t bytes_ = 0;
  uint64_t turn_ = 0;         // 0: turns are not counted
  std::list<Entry> entries_;  // most recent first
  std::unordered_map<RasterKey, typename std::list<Entry>::iterator, RasterKeyHash> index_;
};

}  // namespace render
