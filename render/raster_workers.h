#pragma once
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

/// Worker threads that read the art in the background and make many rasters at once.
///
/// librsvg handles are not shared between threads, and a parsed file costs memory (the game's
/// art is about 45 MB parsed), so each art file belongs to one worker, which parses it, and
/// records the vector commands of its drawings. Recording is the small part of making a raster;
/// painting a recording into pixels needs no parsed art, so every thread, the caller's too,
/// takes recordings from one queue: the work is shared out by drawing, not by file, and the
/// slowest file no longer sets the pace.
///
/// Once the first frame is drawn the workers read their files (shared out by size) and measure
/// the ink of every drawing of the catalog, so that no press waits for a file. The
/// caller's thread uses a library only through with_library(), which waits while its worker is
/// inside it.
class RasterWorkers {
 public:
  /// Starts threads - 1 workers (at least one) over the files of the catalog's drawings.
  RasterWorkers(const scene::Catalog& catalog, const std::filesystem::path& assets_dir, int threads);
  ~RasterWorkers();
  RasterWorkers(const RasterWorkers&) = delete;
  RasterWorkers& operator=(const RasterWorkers&) = delete;

  /// Threads that make rasters in run(), the caller's included.
  [[nodiscard]] int threads() const { return static_cast<int>(workers_.size()) + 1; }
  /// Calls fn with the library that owns the file, while its worker keeps out of it.
  template <typename Fn>
  decltype(auto) with_library(const std::string& file, Fn&& fn) {
    Worker& w = owner(file);
    std::lock_guard<std::mutex> hold(w.library_lock);
    return fn(w.library);
  }
  /// Makes every job's raster; after a failure no job keeps a raster and the first failure is
  /// thrown once no thread works on the jobs any more.
  void run(std::vector<RasterJob>& jobs);
  /// Queues rasters to be made in the workers' spare time: after any frame's work and before
  /// reading more art. The jobs of an earlier call that no worker has begun are dropped, and so
  /// is a job that a frame's run() asks for itself before a worker begins it.
  void ahead(std::vector<RasterJob> jobs);
  /// The jobs made ahead since the last call, their rasters owned by the caller from now (a job
  /// whose drawing failed has none).
  std::vector<RasterJob> take_ahead();
  /// Waits until every job asked for ahead is made.
  void wait_ahead();
  /// Calls task(i) for every i in [0, n), on the workers and the caller's thread together, and
  /// returns once all are done; the first exception a task throws is thrown then.
  void share(int n, const std::function<void(int)>& task);
  /// Lets the workers read the art from now on: the first frame's files are read on the
  /// caller's thread before, without waiting behind the others.
  void start_reading();
  /// Whether every file of the catalog has been read.
  [[nodiscard]] bool art_read();
  /// Waits until every file of the catalog has been read.
  void wait_read();

 private:
  struct Ahead {
    RasterJob job;
    bool begun = false, done = false;
  };
  struct Worker {
    explicit Worker(const std::filesystem::path& dir) : library(dir) {}
    SvgLibrary library;
    std::mutex library_lock;
    std::vector<std::string> to_read;  // files not read yet, the next one last
    std::vector<RasterJob*> to_record;
    std::vector<Ahead*> to_record_ahead;
    std::thread thread;
  };
  struct Replay {
    RasterJob* job;
    Recording recording;
  };

  Worker& owner(const std::string& file);
  // Drops the jobs made ahead that no worker has begun and that `drop` picks.
  void drop_ahead(const std::function<bool(const Ahead&)>& drop);
  // Records (the worker's own) or replays (anyone's) one job made ahead, if there is one; the
  // lock is held on entry and on return.
  bool work_ahead(Worker& w, std::unique_lock<std::mutex>& lock);
  // Parses a file of the worker's apart from its library, so no caller waits for the parse.
  void open_apart(Worker& w, const std::string& file);
  void work(Worker& w);
  // Reads one file of the worker's share: parses it and measures its drawings' ink.
  void read_one(Worker& w, const std::string& file);
  // Paints one recording into its job's raster; the lock is held on entry and on return.
  void replay(Replay r, std::unique_lock<std::mutex>& lock);
  // Records a job's drawing with the worker's library (its file parsed apart first where `apart`),
  // and paints a recording, with the lock let go meanwhile: each returns what it threw. The lock
  // is held on entry and on return.
  std::exception_ptr record(Worker& w, const RasterJob& j, bool apart, Recording& made,
                            std::unique_lock<std::mutex>& lock);
  static std::exception_ptr paint(Recording recording, const RasterJob& j, Raster& made,
                                  std::unique_lock<std::mutex>& lock);
  void fail(std::exception_ptr e);
  // Runs the next task of share(); the lock is held on entry and on return.
  void run_task(std::unique_lock<std::mutex>& lock);

  std::filesystem::path assets_dir_;
  std::map<std::string, std::vector<std::string>> ids_;  // every file's drawings
  std::vector<std::unique_ptr<Worker>> workers_;
  std::map<std::string, Worker*> owners_;
  size_t next_owner_ = 0;

  std::mutex lock_;               // guards everything below, and each worker's lists
  std::condition_variable wake_;  // work for the workers
  std::condition_variable done_;  // for the caller: a recording to replay, the run done, the art read
  std::deque<Replay> replays_;
  std::list<Ahead> ahead_;  // queued, being made and made, until taken
  std::deque<std::pair<Ahead*, Recording>> ahead_replays_;
  size_t jobs_left_ = 0;
  size_t files_left_ = 0;
  bool failed_ = false;
  std::exception_ptr failure_;
  const std::function<void(int)>* task_ = nullptr;  // share()'s, while it runs
  int tasks_next_ = 0, tasks_count_ = 0, tasks_left_ = 0;
  std::exception_ptr task_failure_;
  bool reading_ = false;
  bool stop_ = false;
};

}  // namespace render
