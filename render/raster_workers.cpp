#include "render/raster_workers.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace render {

RasterWorkers::RasterWorkers(SvgLibrary& caller_library, const std::filesystem::path& assets_dir,
                             int threads) {
  libraries_.push_back(&caller_library);
  for (int i = 1; i < threads; ++i) {
    own_.push_back(std::make_unique<SvgLibrary>(assets_dir));
    libraries_.push_back(own_.back().get());
  }
}

RasterWorkers::~RasterWorkers() = default;

size_t RasterWorkers::owner(const std::string& file) {
  auto [it, fresh] = owners_.try_emplace(file, next_owner_);
  if (fresh) next_owner_ = (next_owner_ + 1) % libraries_.size();
  return it->second;
}

void RasterWorkers::run(std::vector<RasterJob>& jobs) {
  std::vector<std::vector<RasterJob*>> shares(libraries_.size());
  for (RasterJob& j : jobs) shares[owner(j.drawing->file)].push_back(&j);
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  std::mutex failure_lock;
  auto work = [&](size_t w) {
    for (RasterJob* j : shares[w]) {
      if (failed) return;
      try {
        j->result =
            libraries_[w]->rasterize(j->drawing->file, j->drawing->id, j->key.sx, j->key.sy, j->phase_x,
                                     j->phase_y, j->key.windowed ? &j->key.window : nullptr);
      } catch (...) {
        std::lock_guard<std::mutex> hold(failure_lock);
        if (!failure) failure = std::current_exception();
        failed = true;
      }
    }
  };
  std::vector<std::thread> threads;
  for (size_t w = 1; w < shares.size(); ++w)
    if (!shares[w].empty()) threads.emplace_back(work, w);
  work(0);
  for (auto& t : threads) t.join();
  if (!failure) return;
  for (RasterJob& j : jobs) {
    if (j.result.surface) cairo_surface_destroy(j.result.surface);
    j.result = {};
  }
  std::rethrow_exception(failure);
}

}  // namespace render
