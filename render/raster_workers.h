#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/raster_cache.h"
#include "render/svg_library.h"
#include "scene/catalog.h"

namespace render {

/// One raster to make: the drawing, what it is made for (the key's scale, phase and window),
/// and the raster once made (owned by whoever takes it).
struct RasterJob {
  const scene::Drawing* drawing = nullptr;
  RasterKey key;
  double phase_x = 0, phase_y = 0;
  Raster result;
};

/// Makes many rasters at once on worker threads, so that a press that shows many new styles
/// waits for the slowest share rather than for all of them.
///
/// librsvg handles are not shared between threads, and a parsed file costs memory and time, so
/// each art file belongs to one worker, the first time it is needed (in turn), and only that
/// worker parses and draws it. Worker 0 is the caller's thread with the caller's library. The
/// threads live for one run(); nothing outlives it.
class RasterWorkers {
 public:
  RasterWorkers(SvgLibrary& caller_library, const std::filesystem::path& assets_dir, int threads);
  ~RasterWorkers();
  RasterWorkers(const RasterWorkers&) = delete;
  RasterWorkers& operator=(const RasterWorkers&) = delete;

  [[nodiscard]] int threads() const { return static_cast<int>(libraries_.size()); }
  /// The library that owns a file, for use on the caller's thread outside run().
  SvgLibrary& library_for(const std::string& file) { return *libraries_[owner(file)]; }
  /// Makes every job's raster; after a failure no job keeps a raster and the first failure is
  /// thrown once every thread has stopped.
  void run(std::vector<RasterJob>& jobs);

 private:
  size_t owner(const std::string& file);

  std::vector<SvgLibrary*> libraries_;
  std::vector<std::unique_ptr<SvgLibrary>> own_;
  std::map<std::string, size_t> owners_;
  size_t next_owner_ = 0;
};

}  // namespace render
