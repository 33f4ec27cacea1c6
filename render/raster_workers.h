#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "render/raster_cache.h"
#include "render/svg_library.h"
#include "scene/catalog.h"

namespace render {

/// One raster to make: the drawing, what it is made for (the key's scale and phase), and the
/// raster once made (owned by whoever takes it).
struct RasterJob {
  const scene::Drawing* drawing = nullptr;
  RasterKey key;
  double phase_x = 0, phase_y = 0;
  Raster result;
};

/// Makes many rasters at once on worker threads, so that a press that shows many new styles
/// waits for the slowest share rather than for all of them.
///
/// Each worker has its own SvgLibrary (its own parsed documents): librsvg handles are not shared
/// between threads. The threads live for one run(); nothing outlives it.
class RasterWorkers {
 public:
  RasterWorkers(std::filesystem::path assets_dir, int threads);
  ~RasterWorkers();
  RasterWorkers(const RasterWorkers&) = delete;
  RasterWorkers& operator=(const RasterWorkers&) = delete;

  [[nodiscard]] int threads() const { return static_cast<int>(libraries_.size()); }
  /// Makes every job's raster; after a failure no job keeps a raster and the first failure is
  /// thrown once every thread has stopped.
  void run(std::vector<RasterJob>& jobs);

 private:
  std::vector<std::unique_ptr<SvgLibrary>> libraries_;
};

}  // namespace render
