#include "render/raster_workers.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace render {

RasterWorkers::RasterWorkers(std::filesystem::path assets_dir, int threads) {
  for (int i = 0; i < std::max(threads, 1); ++i)
    libraries_.push_back(std::make_unique<SvgLibrary>(assets_dir));
}

RasterWorkers::~RasterWorkers() = default;

void RasterWorkers::run(std::vector<RasterJob>& jobs) {
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  std::mutex failure_lock;
  auto work = [&](SvgLibrary& lib) {
    for (size_t i; !failed && (i = next++) < jobs.size();) {
      RasterJob& j = jobs[i];
      try {
        j.result = lib.rasterize(j.drawing->file, j.drawing->id, j.key.sx, j.key.sy, j.phase_x, j.phase_y);
      } catch (...) {
        std::lock_guard<std::mutex> hold(failure_lock);
        if (!failure) failure = std::current_exception();
        failed = true;
      }
    }
  };
  const size_t n = std::min(libraries_.size(), jobs.size());
  std::vector<std::thread> threads;
  for (size_t t = 1; t < n; ++t) threads.emplace_back(work, std::ref(*libraries_[t]));
  work(*libraries_[0]);
  for (auto& t : threads) t.join();
  if (!failure) return;
  for (RasterJob& j : jobs) {
    if (j.result.surface) cairo_surface_destroy(j.result.surface);
    j.result = {};
  }
  std::rethrow_exception(failure);
}

}  // namespace render
