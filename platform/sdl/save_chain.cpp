/*
 * Carries a picture from the queue to the disk and reports the outcome in the log. SaveWorker's
 * thread takes one job at a time and hands it to SaveChain, which tries its dialogs in order and
 * turns to the Pictures folder when none can be used; both routes end in write_picture(). That
 * clears old leftovers, then writes, syncs and closes a temporary file before renaming it to its
 * final name. Two atomic flags reach into a running save: one tells it that the game is closing,
 * the other makes a write give up.
 */
#include "platform/sdl/save_chain.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace platform::sdl {

namespace fs = std::filesystem;

// The template is rewritten in place with the name that was made, so the caller must use the same
// string for the later rename or removal. The lock belongs to the open descriptor: it goes when
// that is closed, also when the process is killed.
int FileOps::make_temp(std::string& path_template) {
  int fd = ::mkstemp(path_template.data());
  if (fd < 0) return fd;
  // mkstemp makes the file private to its owner; a picture is for sharing like any other.
  ::fchmod(fd, 0644);
  // Held while the file is written: a lock that can be taken marks a file whose writer is gone.
  ::flock(fd, LOCK_EX | LOCK_NB);
  return fd;
}

ssize_t FileOps::write(int fd, const void* data, size_t size) {
  return ::write(fd, data, size);
}

int FileOps::sync(int fd) {
  return ::fsync(fd);
}

int FileOps::close(int fd) {
  return ::close(fd);
}

int FileOps::rename(const std::string& from, const std::string& to, bool replace) {
  if (replace) return ::rename(from.c_str(), to.c_str());
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Every other error, EEXIST among them, goes back to the caller, which tries the next number on
  // EEXIST. Only a kernel or file system that lacks the flag goes on to the hard link.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without no-replace renames: a hard link fails just as well when the name is
  // taken.
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  ::unlink(from.c_str());
  return 0;
}

int FileOps::remove(const std::string& path) {
  return ::unlink(path.c_str());
}

// The number goes before the last dot: "a.tar.gz" with 2 gives "a.tar-2.gz". A dot at the very
// start is no extension, so ".hidden" with 3 gives ".hidden-3".
std::string numbered_name(const std::string& name, int n) {
  if (n <= 1) return name;
  const auto dot = name.rfind('.');
  const bool has_ext = dot != std::string::npos && dot > 0;
  const std::string stem = has_ext ? name.substr(0, dot) : name;
  const std::string ext = has_ext ? name.substr(dot) : "";
  return stem + "-" + std::to_string(n) + ext;
}

namespace {

constexpr int kMaxNumbered = 9999;

std::string error_text(int err) {
  return std::strerror(err);
}

// Removes the temporary file after a failure and says what became of it.
std::string discard(FileOps& ops, const std::string& tmp) {
  if (ops.remove(tmp) == 0) return "; the partial file was removed and nothing else was changed";
  return "; the partial file " + tmp + " could not be removed: " + error_text(errno);
}

// Written in pieces, so that a write given up stops within one piece.
constexpr size_t kPiece = 64 * 1024;

// Writes until all bytes are out, looking at the abandon flag before each piece; 150000 bytes take
// at least three writes, of 65536, 65536 and 18928. On failure err holds the reason, with
// ECANCELED kept for a write that was given up, which the caller words differently.
bool write_all(FileOps& ops, int fd, const std::vector<uint8_t>& bytes, int& err,
               const std::atomic<bool>* abandon) {
  size_t done = 0;
  while (done < bytes.size()) {
    if (abandon && *abandon) {
      err = ECANCELED;
      return false;
    }
    const ssize_t n = ops.write(fd, bytes.data() + done, std::min(kPiece, bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno and could repeat forever, so it is reported as a full
      // disk.
      err = n < 0 ? errno : ENOSPC;
      return false;
    }
    // A write may take less than it was offered; the next round goes on from where it stopped.
    done += static_cast<size_t>(n);
  }
  return true;
}

// Whether a folder entry is one of our temporary files for `name`: "." name "." and the six
// letters or digits mkstemp puts in.
bool our_temp_name(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  // For "a.jpg" the entry must be exactly 13 characters long, so a player's own ".a.jpg.notes" is
  // passed over.
  if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < entry.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
  return true;
}

}  // namespace

std::vector<std::string> remove_stale_temps(FileOps& ops, const fs::path& folder, const std::string& name) {
  std::vector<std::string> removed;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return removed;
  const time_t now = ::time(nullptr);
  while (const dirent* e = ::readdir(dir)) {
    const std::string entry = e->d_name;
    if (!our_temp_name(entry, name)) continue;
    const std::string path = (folder / entry).string();
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from hanging on a named
    // pipe that happens to bear such a name.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;  // a link, or gone already
    // The age check also spares a file that another save has just made but not locked yet. The
    // lock is tried last and stays held through the removal, until the descriptor is closed.
    struct stat st {};
    // Only a plain file of ours that no save holds (its writer was killed), written to a while ago.
    const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                       now - st.st_mtime >= kStaleAfterSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (stale && ops.remove(path) == 0) removed.push_back(entry);
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

namespace {

// Makes one attempt at the whole write. From the moment the temporary file exists, each failing
// return goes through discard(), so that the message also tells what became of the partial file.
WriteOutcome write_new_file(FileOps& ops, const fs::path& folder, const std::string& name,
                            const std::vector<uint8_t>& bytes, Placing placing,
                            const std::atomic<bool>* abandon) {
  WriteOutcome out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    out.message =
        fs::exists(folder, ec)
            ? "picture not saved: " + folder.string() + " is a file, not a folder; nothing was written"
            : "picture not saved: the folder " + folder.string() + " does not exist; nothing was written";
    return out;
  }
  // It lies in the target folder because a rename cannot cross file systems.
  std::string tmp = (folder / ("." + name + ".XXXXXX")).string();
  const int fd = ops.make_temp(tmp);
  if (fd < 0) {
    out.message = "picture not saved: cannot create a file in " + folder.string() + ": " + error_text(errno) +
                  "; nothing was written";
    return out;
  }
  int err = 0;
  bool written = write_all(ops, fd, bytes, err, abandon);
  // Synced before the rename, so that the final name is not given to data the disk has not taken
  // yet.
  if (written && ops.sync(fd) != 0) {
    err = errno;
    written = false;
  }
  // Closed in every case to free the descriptor and its lock, but a close error counts only when
  // all went well before; otherwise err keeps the first cause.
  if (ops.close(fd) != 0 && written) {
    err = errno;
    written = false;
  }
  if (!written && err == ECANCELED) {
    out.message = "picture lost: the game closed before " + tmp + " was written" + discard(ops, tmp);
    return out;
  }
  if (!written) {
    out.message = "picture not saved: writing " + tmp + " failed: " + error_text(err) + discard(ops, tmp);
    return out;
  }
  if (placing == Placing::kReplace) {
    const fs::path target = folder / name;
    if (ops.rename(tmp, target.string(), true) != 0) {
      out.message = "picture not saved: cannot move it to " + target.string() + ": " + error_text(errno) +
                    discard(ops, tmp);
      return out;
    }
    out.ok = true;
    out.path = target;
    out.message = "picture saved: " + target.string();
    return out;
  }
  // The rename itself tests whether a name is free, so another program cannot take it between a
  // check and the move. With "a.jpg" and "a-2.jpg" taken, two tries fail with EEXIST and the third
  // gives "a-3.jpg".
  for (int n = 1; n <= kMaxNumbered; ++n) {
    const fs::path target = folder / numbered_name(name, n);
    if (ops.rename(tmp, target.string(), false) == 0) {
      out.ok = true;
      out.path = target;
      out.message = "picture saved: " + target.string();
      if (n > 1) out.message += " (" + name + " is taken and was left as it was)";
      return out;
    }
    // Only a taken name is worth another number; other errors end the save at once.
    if (errno != EEXIST) {
      out.message = "picture not saved: cannot move it to " + target.string() + ": " + error_text(errno) +
                    discard(ops, tmp);
      return out;
    }
  }
  out.message = "picture not saved: every name from " + name + " to " + numbered_name(name, kMaxNumbered) +
                " is taken" + discard(ops, tmp);
  return out;
}

}  // namespace

WriteOutcome write_picture(FileOps& ops, const fs::path& folder, const std::string& name,
                           const std::vector<uint8_t>& bytes, Placing placing,
                           const std::atomic<bool>* abandon) {
  std::error_code ec;
  const std::vector<std::string> stale =
      fs::is_directory(folder, ec) ? remove_stale_temps(ops, folder, name) : std::vector<std::string>{};
  WriteOutcome out = write_new_file(ops, folder, name, bytes, placing, abandon);
  // The note is added whether the new write worked or not, since the leftovers are gone either
  // way.
  if (!stale.empty()) {
    out.message += " (removed what an earlier save cut short left behind:";
    for (const auto& s : stale) out.message += " " + s;
    out.message += ")";
  }
  return out;
}

SaveChain::SaveChain(Log& log, std::vector<NamedChooser> choosers, fs::path pictures, FileOps& ops)
    : log_(&log), choosers_(std::move(choosers)), pictures_(std::move(pictures)), ops_(&ops) {}

bool SaveChain::a_dialog_would_ask(size_t from) {
  for (size_t i = from; i < choosers_.size(); ++i) {
    const std::string why = choosers_[i].unusable ? choosers_[i].unusable() : std::string();
    if (why.empty()) return true;
    log_->line("save dialog " + choosers_[i].name + " not used: " + why);
  }
  return false;
}

// Only kUnavailable moves on to the next dialog. A cancelled dialog or an unusable path ends the
// save without trying the Pictures folder, because the player has already been asked.
void SaveChain::save(const std::vector<uint8_t>& bytes, const std::string& suggested,
                     const std::atomic<bool>& stop, const std::atomic<bool>* abandon) {
  for (size_t i = 0; i < choosers_.size(); ++i) {
    if (stop) {
      // Asks from the current dialog on, since those before it have already answered that they are
      // unavailable. The break leads to the Pictures folder.
      if (!a_dialog_would_ask(i)) break;
      log_->line("picture not saved: the game closed before a place was chosen for it; nothing was written");
      return;
    }
    const NamedChooser& chooser = choosers_[i];
    const Choice c = chooser.choose(suggested, pictures_, stop);
    if (c.kind == Choice::kUnavailable) {
      log_->line("save dialog " + chooser.name + " not used: " + c.why);
      continue;
    }
    // Once the game is closing, a cancel is put down to the closing and not to the player; only
    // the log line differs.
    if (c.kind == Choice::kCancelled && stop) {
      log_->line(
          "picture not saved: the save dialog closed with the game before a place was chosen; nothing "
          "was written");
      return;
    }
    if (c.kind == Choice::kCancelled) {
      log_->line("picture not saved: the save dialog was closed without a choice");
      return;
    }
    // A relative path would depend on the working directory, and one ending in a slash, such as
    // "/pics/", names no file.
    if (!c.path.is_absolute() || !c.path.has_filename()) {
      log_->line("picture not saved: the save dialog gave no usable file (" + c.path.string() + ")");
      return;
    }
    log_->line("save dialog " + chooser.name + " chose " + c.path.string());
    log_->line(write_picture(*ops_, c.path.parent_path(), c.path.filename().string(), bytes,
                             Placing::kReplace, abandon)
                   .message);
    return;
  }
  if (pictures_.empty()) {
    log_->line("picture not saved: no Pictures folder is known (HOME is not set); nothing was written");
    return;
  }
  // The Pictures folder is made when it is missing, but only inside a home that exists.
  std::error_code ec;
  if (!fs::exists(pictures_, ec)) {
    // An empty why means the folder is there. create_directory() also returns false, with no
    // error, when another program made the folder in the meantime, so ec decides whether it
    // failed.
    std::string why;
    if (!fs::is_directory(pictures_.parent_path(), ec))
      why = "the folder " + pictures_.parent_path().string() + " that should hold it does not exist";
    else if (!fs::create_directory(pictures_, ec) && ec)
      why = ec.message();
    if (!why.empty()) {
      log_->line("picture not saved: the folder " + pictures_.string() + " could not be made: " + why +
                 "; nothing was written");
      return;
    }
  }
  log_->line(write_picture(*ops_, pictures_, suggested, bytes, Placing::kNumbered, abandon).message);
}

// The thread starts in the initializer list and uses the mutex, the queue and the flags at once,
// so thread_ must stay the last member declared.
SaveWorker::SaveWorker(SaveChain& chain, int close_wait_ms)
    : chain_(&chain), close_wait_ms_(close_wait_ms), thread_([this] { run(); }) {}

// Leaves ending_ alone, so the worker goes on taking jobs; only how the chain treats its dialogs
// changes.
void SaveWorker::closing() {
  std::lock_guard lock(mutex_);
  stop_ = true;
  cv_.notify_all();
}

SaveWorker::~SaveWorker() {
  std::unique_lock lock(mutex_);
  stop_ = true;
  ending_ = true;
  cv_.notify_all();
  // The job being saved has already left the queue, so it is counted through busy_: two queued and
  // one in progress make 3.
  const size_t waiting = jobs_.size() + (busy_ ? 1 : 0);
  if (waiting) {
    char wait[32];
    std::snprintf(wait, sizeof wait, "%g s", close_wait_ms_ / 1000.0);
    chain_->log().line("closing: waiting up to " + std::string(wait) + " for " + std::to_string(waiting) +
                       (waiting == 1 ? " picture" : " pictures") + " to be finished");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(close_wait_ms_);
    // The wait releases the mutex, which the worker needs in order to take jobs and report them
    // done. At the deadline, queued jobs are dropped under the lock, so the worker cannot start
    // one of them afterwards.
    if (!cv_.wait_until(lock, deadline, [this] { return jobs_.empty() && !busy_; })) {
      // What is still queued is lost; the write in progress gives up within one piece.
      for (size_t i = 0; i < jobs_.size(); ++i)
        chain_->log().line("picture lost: the game closed before it could be written");
      jobs_.clear();
      abandon_ = true;
    }
  }
  // Released before the join, because run() must take the mutex once more to see that it should
  // end.
  lock.unlock();
  thread_.join();
}

void SaveWorker::enqueue(std::vector<uint8_t> bytes, std::string suggested) {
  {
    std::lock_guard lock(mutex_);
    jobs_.emplace_back(std::move(bytes), std::move(suggested));
  }
  // Wakes all, because the worker and those waiting for it to finish share this one condition
  // variable.
  cv_.notify_all();
}

void SaveWorker::drain() {
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void SaveWorker::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The queue is looked at before ending_ takes effect, so jobs still queued at the end are
    // saved first.
    cv_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // ending, and every picture is finished
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    // Set under the same lock as the pop, so that drain() and the destructor never see an empty
    // queue and an idle worker while a picture is still to be saved.
    busy_ = true;
    // A save can block on a dialog for as long as the player likes; without the mutex held,
    // enqueue() and closing() still get through.
    lock.unlock();
    chain_->save(job.first, job.second, stop_, &abandon_);
    lock.lock();
    busy_ = false;
    cv_.notify_all();
  }
}

}  // namespace platform::sdl
