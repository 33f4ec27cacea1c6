#pragma once
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

#include "render/svg_library.h"
#include "scene/color_settings.h"

namespace render {

/// What a cached surface holds: the drawing's own colours (also the mask a tint is painted
/// through), or its pixels with general colour settings applied.
enum class RasterForm : unsigned char { kColor, kRecolored };

/// What a raster was made for: the drawing, its device scale and its sub-pixel phase (in steps);
/// for a drawing that reaches beyond its target, the window of it that was made; for a
/// recoloured raster also the colour settings.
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

struct RasterKeyHash {
  size_t operator()(const RasterKey& k) const;
};

/// Rasters kept by least recent use, bounded by the bytes of their pixels.
class RasterCache {
 public:
  explicit RasterCache(size_t max_bytes) : max_bytes_(max_bytes) {}
  ~RasterCache() { clear(); }
  RasterCache(const RasterCache&) = delete;
  RasterCache& operator=(const RasterCache&) = delete;

  /// The raster made for key, now the most recently used, or nullptr.
  const Raster* find(const RasterKey& key);
  /// Keeps a raster, dropping the least recently used ones beyond the bound. Returns the kept
  /// raster, or nullptr when it alone is larger than the bound (the caller still owns it then).
  const Raster* insert(const RasterKey& key, Raster raster);
  void clear();
  /// Sets the bound, dropping the least recently used rasters beyond it.
  void set_max_bytes(size_t max_bytes);
  [[nodiscard]] size_t bytes() const { return bytes_; }
  [[nodiscard]] size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    RasterKey key;
    Raster raster;
    size_t bytes;
  };
  void drop_back();

  size_t max_bytes_;
  size_t bytes_ = 0;
  std::list<Entry> entries_;  // most recent first
  std::unordered_map<RasterKey, std::list<Entry>::iterator, RasterKeyHash> index_;
};

/// Bytes of a raster's pixels.
size_t raster_bytes(const Raster& r);

}  // namespace render
