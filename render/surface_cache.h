#pragma once
#include <cstddef>

#include "render/raster_cache.h"
#include "render/svg_library.h"

namespace render {

/// Bytes of a raster's pixels.
size_t raster_bytes(const Raster& r);

/// The desktop's rasters: cairo surfaces, each destroyed as it leaves.
class RasterCache : public BasicRasterCache<Raster> {
 public:
  explicit RasterCache(size_t max_bytes);
  /// As BasicRasterCache::insert, the bytes being the surface's.
  const Raster* insert(const RasterKey& key, Raster raster) {
    return BasicRasterCache::insert(key, raster, raster_bytes(raster));
  }
};

}  // namespace render
