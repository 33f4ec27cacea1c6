/*
 * Makes rasters in two steps: the worker that owns a file records the drawing, then whichever
 * thread is free paints the recording. One mutex guards the queues and counters and is let go
 * around the slow calls, while each worker's library has a lock of its own. Workers sleep on
 * wake_; done_ wakes the calling thread, which helps paint in run() and share() and otherwise
 * waits for the work to be counted off. The queues hold plain pointers to jobs, so a job must stay
 * in place until it is finished.
 */
#include "render/raster_workers.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace render {

namespace {

// Runs fn with the lock let go and returns what it threw; the lock is held on entry and on return.
template <typename Fn>
std::exception_ptr unlocked(std::unique_lock<std::mutex>& lock, Fn&& fn) {
  // The lock is taken again whether fn returns or throws, so callers can go on to change counters
  // and queues. fn itself must not touch what the lock guards.
  lock.unlock();
  std::exception_ptr err;
  try {
    fn();
  } catch (...) {
    err = std::current_exception();
  }
  lock.lock();
  return err;
}

}  // namespace

RasterWorkers::RasterWorkers(const scene::Catalog& catalog, const std::filesystem::path& assets_dir,
                             int threads)
    : assets_dir_(assets_dir) {
  for (const auto& [id, d] : catalog.drawings()) ids_[d.file].push_back(d.id);
  const size_t n = static_cast<size_t>(std::max(1, threads - 1));
  for (size_t i = 0; i < n; ++i) workers_.push_back(std::make_unique<Worker>(assets_dir));
  // Largest file first onto the least loaded worker: parsing time follows the file's size.
  std::vector<std::pair<uintmax_t, std::string>> sized;
  for (const auto& [file, ids] : ids_) {
    std::error_code ec;
    const uintmax_t bytes = std::filesystem::file_size(assets_dir / file, ec);
    sized.emplace_back(ec ? 0 : bytes, file);
  }
  std::sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<uintmax_t> load(n, 0);
  for (const auto& [bytes, file] : sized) {
    // With sizes 9, 5, 4, 3 and two workers, 9 goes to the first, 5 and 4 to the second, and the
    // tie at 9 gives 3 to the first. Lists are taken from the back, so each worker reads its
    // smallest file first.
    const size_t w = static_cast<size_t>(std::min_element(load.begin(), load.end()) - load.begin());
    load[w] += bytes;
    owners_[file] = workers_[w].get();
    workers_[w]->to_read.push_back(file);
  }
  files_left_ = sized.size();
  // Started last, once the lists and counters the threads read are filled in; each Worker sits
  // behind a unique_ptr, so its address stays valid.
  for (auto& w : workers_) w->thread = std::thread([this, p = w.get()] { work(*p); });
}

RasterWorkers::~RasterWorkers() {
  {
    // Set under the lock, so that a worker about to wait can't miss it. Workers finish the piece
    // in hand and leave the rest of their queues undone.
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& w : workers_) w->thread.join();
  for (Ahead& a : ahead_)
    if (a.job.result.surface) cairo_surface_destroy(a.job.result.surface);
}

RasterWorkers::Worker& RasterWorkers::owner(const std::string& file) {
  // A file the catalog doesn't name gets the next worker in turn and keeps it, so later calls find
  // the same library.
  auto [it, fresh] = owners_.try_emplace(file, nullptr);
  if (fresh) {
    it->second = workers_[next_owner_].get();
    next_owner_ = (next_owner_ + 1) % workers_.size();
  }
  return *it->second;
}

void RasterWorkers::open_apart(Worker& w, const std::string& file) {
  bool opened = false;
  {
    std::lock_guard<std::mutex> hold(w.library_lock);
    opened = w.library.opened(file);
  }
  if (opened) return;
  SvgLibrary parsed(assets_dir_);
  parsed.preload(file);
  std::lock_guard<std::mutex> hold(w.library_lock);
  w.library.adopt(parsed);
}

void RasterWorkers::read_one(Worker& w, const std::string& file) {
  // Parsed apart and handed over, so that the caller's thread, which may want another file of
  // this worker's for its frame, never waits for a whole parse; then measured a drawing at a time.
  open_apart(w, file);
  for (const std::string& id : ids_[file]) {
    std::lock_guard<std::mutex> hold(w.library_lock);
    try {
      w.library.ink(file, id);
    } catch (const std::exception&) {
      // The fault is the drawing's, and shows where it is checked or drawn.
    }
  }
}

void RasterWorkers::fail(std::exception_ptr e) {
  if (!failure_) failure_ = std::move(e);
  failed_ = true;
}

void RasterWorkers::replay(Replay r, std::unique_lock<std::mutex>& lock) {
  Raster made;
  if (!failed_) {
    if (std::exception_ptr err = paint(std::move(r.recording), *r.job, made, lock)) fail(err);
  }
  // After a failure made is still empty, and the job is counted off all the same, or run() would
  // wait forever.
  r.job->result = made;
  if (--jobs_left_ == 0) done_.notify_all();
}

std::exception_ptr RasterWorkers::record(Worker& w, const RasterJob& j, bool apart, Recording& made,
                                         std::unique_lock<std::mutex>& lock) {
  return unlocked(lock, [&] {
    if (apart) open_apart(w, j.drawing->file);
    std::lock_guard<std::mutex> hold(w.library_lock);
    made = w.library.record(j.drawing->file, j.drawing->id, j.key.sx, j.key.sy, j.phase_x, j.phase_y,
                            j.key.windowed ? &j.key.window : nullptr);
  });
}

std::exception_ptr RasterWorkers::paint(Recording recording, const RasterJob& j, Raster& made,
                                        std::unique_lock<std::mutex>& lock) {
  return unlocked(lock, [&] { made = SvgLibrary::replay(std::move(recording), j.drawing->id); });
}

// Does one piece of work per turn and then looks again from the top, so a frame's work that
// arrives meanwhile goes before rasters made ahead, and those before reading.
void RasterWorkers::work(Worker& w) {
  std::unique_lock<std::mutex> lock(lock_);
  while (!stop_) {
    // A frame's bands first: the caller waits on them, and they need no file.
    if (task_ && tasks_next_ < tasks_count_) {
      run_task(lock);
      continue;
    }
    // Recording first: only this worker can record its files' drawings, any thread can replay.
    if (!w.to_record.empty()) {
      RasterJob* j = w.to_record.back();
      w.to_record.pop_back();
      if (failed_) {
        if (--jobs_left_ == 0) done_.notify_all();
        continue;
      }
      Recording made;
      if (std::exception_ptr err = record(w, *j, false, made, lock)) {
        fail(err);
        if (--jobs_left_ == 0) done_.notify_all();
        continue;
      }
      replays_.push_back(Replay{j, std::move(made)});
      wake_.notify_all();
      done_.notify_all();
      continue;
    }
    if (!replays_.empty()) {
      Replay r = std::move(replays_.front());
      replays_.pop_front();
      replay(std::move(r), lock);
      continue;
    }
    if (work_ahead(w, lock)) continue;
    if (reading_ && !w.to_read.empty()) {
      const std::string file = std::move(w.to_read.back());
      w.to_read.pop_back();
      lock.unlock();
      read_one(w, file);
      lock.lock();
      if (--files_left_ == 0) done_.notify_all();
      continue;
    }
    // The lock has been held since the checks above found nothing, so no notification can slip in
    // between; a spurious wake-up just goes round the loop again.
    wake_.wait(lock);
  }
}

bool RasterWorkers::work_ahead(Worker& w, std::unique_lock<std::mutex>& lock) {
  // Made ahead for nobody yet: a fault shows where the drawing is drawn, so a job that fails here
  // is done without a raster.
  if (!w.to_record_ahead.empty()) {
    Ahead* a = w.to_record_ahead.back();
    w.to_record_ahead.pop_back();
    // Marked before record() lets the lock go: drop_ahead() spares begun jobs, so a keeps pointing
    // at a live list entry.
    a->begun = true;
    Recording made;
    // Opened apart first: the caller's thread may want the worker's library for its frame.
    if (record(w, a->job, true, made, lock)) {
      a->done = true;
      done_.notify_all();
      return true;
    }
    ahead_replays_.emplace_back(a, std::move(made));
    wake_.notify_all();
    return true;
  }
  if (ahead_replays_.empty()) return false;
  auto [a, recording] = std::move(ahead_replays_.front());
  ahead_replays_.pop_front();
  Raster made;
  paint(std::move(recording), a->job, made, lock);
  a->job.result = made;
  a->done = true;
  done_.notify_all();
  return true;
}

void RasterWorkers::drop_ahead(const std::function<bool(const Ahead&)>& drop) {
  // The workers' pointers go first, while the entries they point to still exist. A job leaves its
  // worker's list in the same locked step that marks it begun, so both passes pick the same jobs.
  for (auto& w : workers_) std::erase_if(w->to_record_ahead, [&](const Ahead* a) { return drop(*a); });
  ahead_.remove_if([&](const Ahead& a) { return !a.begun && drop(a); });
}

void RasterWorkers::ahead(std::vector<RasterJob> jobs) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    drop_ahead([](const Ahead&) { return true; });
    // Each worker takes its list from the back: the first job goes last.
    for (auto j = jobs.rbegin(); j != jobs.rend(); ++j) {
      Ahead& a = ahead_.emplace_back(Ahead{std::move(*j)});
      owner(a.job.drawing->file).to_record_ahead.push_back(&a);
    }
  }
  wake_.notify_all();
}

std::vector<RasterJob> RasterWorkers::take_ahead() {
  std::vector<RasterJob> made;
  std::lock_guard<std::mutex> hold(lock_);
  for (auto it = ahead_.begin(); it != ahead_.end();) {
    // Jobs still queued or being made stay for a later call; one marked done is no longer used by
    // a queue or worker, so it can be erased.
    if (!it->done) {
      ++it;
      continue;
    }
    made.push_back(std::move(it->job));
    it = ahead_.erase(it);
  }
  return made;
}

void RasterWorkers::wait_ahead() {
  std::unique_lock<std::mutex> lock(lock_);
  done_.wait(lock, [this] {
    return std::all_of(ahead_.begin(), ahead_.end(), [](const Ahead& a) { return a.done; });
  });
}

void RasterWorkers::run(std::vector<RasterJob>& jobs) {
  if (jobs.empty()) return;
  std::unique_lock<std::mutex> lock(lock_);
  if (!ahead_.empty()) {
    std::unordered_set<RasterKey, RasterKeyHash> wanted;
    for (const RasterJob& j : jobs) wanted.insert(j.key);
    drop_ahead([&](const Ahead& a) { return wanted.count(a.job.key) > 0; });
  }
  failed_ = false;
  failure_ = nullptr;
  jobs_left_ = jobs.size();
  // Workers keep pointers into the vector, so it must not be resized until the count is back at
  // zero.
  for (RasterJob& j : jobs) owner(j.drawing->file).to_record.push_back(&j);
  wake_.notify_all();
  while (jobs_left_ > 0) {
    if (!replays_.empty()) {
      Replay r = std::move(replays_.front());
      replays_.pop_front();
      replay(std::move(r), lock);
      continue;
    }
    done_.wait(lock);
  }
  const std::exception_ptr failure = failure_;
  lock.unlock();
  if (!failure) return;
  // At zero no queue or thread refers to these jobs, so rasters finished before the failure can be
  // freed without the lock.
  for (RasterJob& j : jobs) {
    if (j.result.surface) cairo_surface_destroy(j.result.surface);
    j.result = {};
  }
  std::rethrow_exception(failure);
}

void RasterWorkers::run_task(std::unique_lock<std::mutex>& lock) {
  // Claimed under the lock, so each index runs once. tasks_next_ counts tasks started and
  // tasks_left_ those unfinished: with 3 tasks claimed and one done, they are 3 and 2.
  const int i = tasks_next_++;
  const std::function<void(int)>& task = *task_;
  const std::exception_ptr err = unlocked(lock, [&] { task(i); });
  if (err && !task_failure_) task_failure_ = err;
  if (--tasks_left_ == 0) done_.notify_all();
}

void RasterWorkers::share(int n, const std::function<void(int)>& task) {
  if (n <= 0) return;
  std::unique_lock<std::mutex> lock(lock_);
  task_ = &task;
  tasks_next_ = 0;
  tasks_count_ = tasks_left_ = n;
  task_failure_ = nullptr;
  if (n > 1) wake_.notify_all();
  while (tasks_next_ < tasks_count_) run_task(lock);
  // Nothing is left to claim, but other threads may still be inside the caller's function, which
  // task_ only points to.
  done_.wait(lock, [this] { return tasks_left_ == 0; });
  task_ = nullptr;
  tasks_count_ = 0;
  const std::exception_ptr failure = task_failure_;
  task_failure_ = nullptr;
  lock.unlock();
  if (failure) std::rethrow_exception(failure);
}

void RasterWorkers::start_reading() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (reading_) return;
    reading_ = true;
  }
  wake_.notify_all();
}

bool RasterWorkers::art_read() {
  std::lock_guard<std::mutex> hold(lock_);
  return files_left_ == 0;
}

void RasterWorkers::wait_read() {
  // Workers leave to_read alone until reading_ is set, so waiting without this could last forever.
  start_reading();
  std::unique_lock<std::mutex> lock(lock_);
  done_.wait(lock, [this] { return files_left_ == 0; });
}

}  // namespace render
