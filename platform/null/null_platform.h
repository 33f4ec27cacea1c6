#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/schedule.h"

/// The headless twin of every platform service: virtual time, scripted answers, recorded calls.
/// Tests and benchmarks drive the game through it.
namespace platform::null {

class NullLog : public Log {
 public:
  void line(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

/// Virtual time: nothing happens until a test advances it.
class NullClock : public Clock {
 public:
  [[nodiscard]] int64_t now_ms() const override { return now_; }
  std::unique_ptr<Timer> make_timer(int period_ms) override;
  void post(std::function<void()> fn) override { posted_.push_back(std::move(fn)); }
  void post_after(int delay_ms, std::function<void()> fn) override;
  /// Runs posted work, and the work it posts, until none is left.
  void run_pending();
  /// Moves time on by ms, firing timers and delayed work in time order as they fall due.
  void advance(int64_t ms);
  [[nodiscard]] const std::vector<ScheduledTimer*>& timers() const { return schedule_.timers(); }

 private:
  int64_t now_ = 0;
  std::deque<std::function<void()>> posted_;
  Schedule schedule_{[this] { return now_; }};
};

class NullChannel : public Channel {
 public:
  void set_volume(double v) override {
    volume_ = v;
    volumes.push_back(v);
  }
  [[nodiscard]] double volume() const override { return volume_; }
  std::string asset;
  int start_ms = 0, loops = 0;
  std::vector<double> volumes;  ///< every volume set, in order

 private:
  double volume_ = 1;
};

class NullAudio : public Audio {
 public:
  std::shared_ptr<Channel> play_music(const std::string& asset, int start_ms, int loops) override;
  std::vector<std::shared_ptr<NullChannel>> channels;
};

class NullLifecycle : public Lifecycle {
 public:
  [[nodiscard]] std::string architecture() const override { return arch; }
  void set_accessibility_name(const std::string& name) override { accessibility_name = name; }
  void on_activate(std::function<void()> fn) override { activate_ = std::move(fn); }
  void on_deactivate(std::function<void()> fn) override { deactivate_ = std::move(fn); }
  void on_key(std::function<void(Key)> fn) override { key_ = std::move(fn); }
  void exit_app() override { exited = true; }
  /// The device's notices, as a test sends them.
  void activate() {
    if (activate_) activate_();
  }
  void deactivate() {
    if (deactivate_) deactivate_();
  }
  void key(Key k) {
    if (key_) key_(k);
  }
  [[nodiscard]] bool listening() const { return activate_ || deactivate_ || key_; }

  std::string arch = "x86_64";
  std::string accessibility_name;
  bool exited = false;

 private:
  std::function<void()> activate_, deactivate_;
  std::function<void(Key)> key_;
};

class NullAdClient : public AdClient {
 public:
  explicit NullAdClient(AdKind k) : kind(k) {}
  void start() override { ++starts; }
  void on(AdReport report, std::function<void()> fn) override { handlers_[report] = std::move(fn); }
  void cache_interstitial(const std::string& unit_id) override { cache_requests.push_back(unit_id); }
  void show_interstitial() override { ++interstitial_shows; }
  void show_banner(const std::string& unit_id) override { banner_requests.push_back(unit_id); }
  /// Delivers a report as the network would, later on the event thread.
  void report(AdReport r) {
    auto it = handlers_.find(r);
    if (it != handlers_.end()) it->second();
  }
  [[nodiscard]] bool wired(AdReport r) const { return handlers_.count(r) != 0; }

  AdKind kind;
  int starts = 0, interstitial_shows = 0;
  std::vector<std::string> cache_requests, banner_requests;

 private:
  std::map<AdReport, std::function<void()>> handlers_;
};

class NullAdNetwork : public AdNetwork {
 public:
  std::unique_ptr<AdClient> make_client(AdKind kind) override;
  /// The clients made so far, in order; they live as long as the game holds them.
  std::vector<NullAdClient*> clients;
  /// The first client of a kind, or nullptr.
  [[nodiscard]] NullAdClient* client(AdKind kind) const;
};

struct SavedFile {
  std::vector<uint8_t> bytes;
  std::string name;
  int dialog = 0;  ///< which save-dialog object offered it, counted from 0 in the order made
};

class NullStorage : public Storage {
 public:
  explicit NullStorage(NullClock& clock) : clock_(&clock) {}
  std::unique_ptr<FileHandle> documents_file(const std::string& name) override;
  std::unique_ptr<SaveDialog> make_save_dialog() override;

  std::string documents_dir = "/home/player/Documents";
  /// Answers to the next permission requests, in order; when empty, `fallback` answers.
  std::deque<Permission> answers;
  Permission fallback = Permission::kGranted;
  /// The next requests raise an error while this is above zero (counts down).
  int fail_requests = 0;
  int requests = 0;
  /// The handle behind each request, counted from 0 in the order the handles were made.
  std::vector<int> requested_by;
  std::vector<SavedFile> saved;

 private:
  NullClock* clock_;
  int handles_made_ = 0;
  int dialogs_made_ = 0;
};

class NullBrowser : public Browser {
 public:
  void open_url(const std::string& url, const std::string& target) override {
    opened.emplace_back(url, target);
  }
  std::vector<std::pair<std::string, std::string>> opened;
};

/// A fixed sequence of numbers, repeated from its start when it runs out.
class NullRandom : public Random {
 public:
  double next() override;
  std::vector<double> sequence{0.0};
  size_t drawn = 0;
};

/// Records what would have been drawn; the real pictures come from render/.
class NullPicture : public Picture {
 public:
  void capture_jpeg(const scene::Clip& clip, int width, int height, int quality, JpegDone done) override;
  /// Finishes the pictures held back, oldest first, each as these bytes.
  void finish_held(const std::vector<uint8_t>& bytes);
  std::vector<std::string> captured;  ///< the path of each clip drawn
  /// While set, pictures are finished only by finish_held(), as a backend that waits for its
  /// drawings finishes them on a later turn.
  bool hold = false;
  std::vector<JpegDone> held;
};

/// All null services together.
class NullPlatform {
 public:
  NullPlatform() : storage(clock) {}
  /// The services as the game takes them; picture may be replaced by a real one.
  Platform platform(Picture* real_picture = nullptr);

  NullLog log;
  NullClock clock;
  NullAudio audio;
  NullLifecycle lifecycle;
  NullAdNetwork ads;
  NullStorage storage;
  NullBrowser browser;
  NullRandom random;
  NullPicture picture;
};

}  // namespace platform::null
