/*
 * Measures a raster's pixels as stride times height, and gives the cache its release step:
 * destroying the cairo surface of a dropped entry.
 */
#include "render/surface_cache.h"

namespace render {

size_t raster_bytes(const Raster& r) {
  if (!r.surface) return 0;
  return static_cast<size_t>(cairo_image_surface_get_stride(r.surface)) *
         static_cast<size_t>(cairo_image_surface_get_height(r.surface));
}

RasterCache::RasterCache(size_t max_bytes)
    : BasicRasterCache(max_bytes, [](const RasterKey&, Raster& r) {
        if (r.surface) cairo_surface_destroy(r.surface);
      }) {}

}  // namespace render
