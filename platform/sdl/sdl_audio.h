#pragma once
#include <SDL_mixer.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio.h"
#include "platform/log.h"

namespace platform::sdl {

/// Music through SDL2_mixer. With no audio device it falls back to SDL's dummy driver and goes
/// on silently, after one log line.
///
/// While the tune is at volume 0 the audio device is closed, so that no thread wakes to mix
/// silence; at a volume again it is opened and the tune goes on where it would stand had it
/// played on unheard, with the plays of its loops that are left.
class SdlAudio : public Audio {
 public:
  SdlAudio(std::filesystem::path assets, Log& log);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  std::shared_ptr<Channel> play_music(const std::string& asset, int start_ms, int loops) override;

  /// The tune's volume, 0 to 1; 0 closes the device until a volume is set again.
  void set_music_volume(double v);
  /// Whether the audio device is open now.
  [[nodiscard]] bool device_open() const { return open_; }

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
  bool open_device();
  void close_device();
  // Starts the tune where it stands now; false when it cannot or has played all its loops.
  bool start_tune();

  std::filesystem::path assets_;
  Log* log_;
  bool open_ = false;
  std::unique_ptr<Tune> tune_;
  double volume_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::sdl
