#pragma once
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio.h"
#include "platform/log.h"

namespace platform::sdl {

/// Music through SDL2_mixer. With no audio device it falls back to SDL's dummy driver and goes
/// on silently, after one log line.
///
/// While the tune is at volume 0 the audio device is closed, so that no thread wakes to mix
/// silence; at a volume again it is opened and the tune goes on where it would stand had it
/// played on unheard, with the plays of its loops that are left.
///
/// Opening and closing a device waits on the device (closing one takes over 100 ms: its thread
/// finishes the buffer it sleeps on), so every call into the mixer is made, in the order asked,
/// on a thread of this class's own; the game's thread only hands the work over and never waits.
class SdlAudio : public Audio {
 public:
  SdlAudio(std::filesystem::path assets, Log& log);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  std::shared_ptr<Channel> play_music(const std::string& asset, int start_ms, int loops) override;

  /// The tune's volume, 0 to 1; 0 closes the device until a volume is set again.
  void set_music_volume(double v);
  /// Whether the audio device is open now (as of the work done so far).
  [[nodiscard]] bool device_open() const { return open_; }
  /// Waits until the device's thread has done all that was asked of it so far.
  void settle();
  /// While held, the device's thread takes no more work (what is asked waits in order), so a
  /// test can see what the caller's thread did by itself.
  void hold(bool held);

 private:
  struct FreeMusic {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
  };
  // The tune that plays, and when it would have been at its start had it never been paused.
  struct Tune {
    std::filesystem::path file;
    int loops = 0;
    std::chrono::steady_clock::time_point began;
    std::unique_ptr<Mix_Music, FreeMusic> music;
  };
  // Hands work to the device's thread.
  void post(std::function<void()> work);
  void serve();
  // On the device's thread only, from here on.
  void open_first();
  bool open_device();
  void close_device();
  // Starts the tune where it stands now; false when it cannot or has played all its loops.
  bool start_tune();
  void play(std::unique_ptr<Tune> tune);
  void apply_volume(double v);

  std::filesystem::path assets_;
  Log* log_;
  std::atomic<bool> open_ = false;
  std::unique_ptr<Tune> tune_;
  double volume_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  std::mutex lock_;  // guards the queue and the flags below
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> work_;
  bool busy_ = false, held_ = false, stop_ = false;
  std::thread thread_;  // last: it starts once everything above is made
};

}  // namespace platform::sdl
