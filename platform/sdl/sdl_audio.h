#pragma once
#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/log.h"

namespace platform::sdl {

/// Music through SDL2_mixer. With no audio device it falls back to SDL's dummy driver and goes
/// on silently, after one log line.
class SdlAudio : public Audio {
 public:
  SdlAudio(std::filesystem::path assets, Log& log);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  std::shared_ptr<Channel> play_music(const std::string& asset, int start_ms, int loops) override;

 private:
  std::filesystem::path assets_;
  Log* log_;
  bool open_ = false;
  std::map<std::string, Mix_Music*> music_;
};

}  // namespace platform::sdl
