/*
 * Plays the device for a test without real time or hardware: calls are recorded in public fields,
 * and answers come from values the test sets beforehand. Deferred answers, such as permissions, go
 * through the virtual clock's posted queue, so they arrive only when the test runs pending work or
 * advances time.
 */
#include "platform/null/null_platform.h"

#include <algorithm>
#include <stdexcept>

#include "scene/clip.h"

namespace platform::null {

std::unique_ptr<Timer> NullClock::make_timer(int period_ms) {
  return schedule_.make_timer(period_ms);
}

void NullClock::post_after(int delay_ms, std::function<void()> fn) {
  schedule_.post_after(delay_ms, std::move(fn));
}

void NullClock::run_pending() {
  while (!posted_.empty()) {
    auto fn = std::move(posted_.front());
    posted_.pop_front();
    fn();
  }
}

void NullClock::advance(int64_t ms) {
  // A negative ms counts as 0, so time never runs backwards. Work already posted runs before time
  // moves; then each timed step sees its own due time. From 100, advance(50) with work due at 120
  // runs it at 120 and ends at 150.
  const int64_t target = now_ + std::max<int64_t>(ms, 0);
  run_pending();
  while (schedule_.run_next(target, [this](int64_t due) { now_ = due; })) run_pending();
  now_ = target;
}

std::shared_ptr<Channel> NullAudio::play_music(const std::string& asset, int start_ms, int loops) {
  auto c = std::make_shared<NullChannel>();
  c->asset = asset;
  c->start_ms = start_ms;
  c->loops = loops;
  channels.push_back(c);
  return c;
}

std::unique_ptr<AdClient> NullAdNetwork::make_client(AdKind kind) {
  auto c = std::make_unique<NullAdClient>(kind);
  clients.push_back(c.get());
  return c;
}

NullAdClient* NullAdNetwork::client(AdKind kind) const {
  for (auto* c : clients)
    if (c->kind == kind) return c;
  return nullptr;
}

namespace {

class NullFileHandle : public FileHandle {
 public:
  NullFileHandle(NullStorage& s, NullClock& c, std::string path, int id)
      : storage_(&s), clock_(&c), path_(std::move(path)), id_(id) {}
  [[nodiscard]] std::string url() const override { return "file://" + path_; }
  void request_permission() override {
    ++storage_->requests;
    storage_->requested_by.push_back(id_);
    // A failing request is still counted and recorded, but it uses up no scripted answer: that
    // stays first in line for the next request that succeeds.
    if (storage_->fail_requests > 0) {
      --storage_->fail_requests;
      throw std::runtime_error("permission request failed");
    }
    Permission answer = storage_->fallback;
    if (!storage_->answers.empty()) {
      answer = storage_->answers.front();
      storage_->answers.pop_front();
    }
    // The answer is fixed now but the handler is looked up on delivery, so one registered after
    // the request still receives it.
    clock_->post([this, answer] {
      if (handler_) handler_(answer);
    });
  }
  void on_permission(std::function<void(Permission)> fn) override { handler_ = std::move(fn); }

 private:
  NullStorage* storage_;
  NullClock* clock_;
  std::string path_;
  int id_;
  std::function<void(Permission)> handler_;
};

class NullSaveDialog : public SaveDialog {
 public:
  NullSaveDialog(NullStorage& s, int id) : storage_(&s), id_(id) {}
  void save(std::vector<uint8_t> bytes, const std::string& default_name) override {
    storage_->saved.push_back({std::move(bytes), default_name, id_});
  }

 private:
  NullStorage* storage_;
  int id_;
};

}  // namespace

std::unique_ptr<FileHandle> NullStorage::documents_file(const std::string& name) {
  return std::make_unique<NullFileHandle>(*this, *clock_, documents_dir + "/" + name, handles_made_++);
}

std::unique_ptr<SaveDialog> NullStorage::make_save_dialog() {
  return std::make_unique<NullSaveDialog>(*this, dialogs_made_++);
}

double NullRandom::next() {
  // An empty sequence would make the modulo below divide by zero; it gives 0 and leaves the count
  // alone. Otherwise the count keeps growing past the end: with {0.2, 0.7}, the third draw has
  // index 2 % 2 = 0 and gives 0.2.
  if (sequence.empty()) return 0.0;
  return sequence[drawn++ % sequence.size()];
}

void NullPicture::capture_jpeg(const scene::Clip& clip, int, int, int, JpegDone done) {
  captured.push_back(clip.path());
  if (hold)
    held.push_back(std::move(done));
  else
    done({});
}

void NullPicture::finish_held(const std::vector<uint8_t>& bytes) {
  // The list is emptied before any callback runs, so a picture requested from inside one is held
  // for the next call instead of growing the vector being walked.
  auto waiting = std::move(held);
  held.clear();
  for (auto& done : waiting) done(bytes);
}

Platform NullPlatform::platform(Picture* real_picture) {
  return Platform{log,       clock,  audio,
                  lifecycle, ads,    storage,
                  browser,   random, real_picture ? *real_picture : static_cast<Picture&>(picture)};
}

}  // namespace platform::null
