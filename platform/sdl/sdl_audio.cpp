#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform::sdl {

namespace {

// The game names its music; the files are the art's.
const std::map<std::string, std::string>& music_files() {
  static const std::map<std::string, std::string> files = {{"TitleMusic", "sound/title.ogg"}};
  return files;
}

bool open_mixer() {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  return Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) == 0;
}

// The one music stream of SDL2_mixer; its volume is the channel's.
class MusicChannel : public Channel {
 public:
  explicit MusicChannel(bool live) : live_(live) {}
  void set_volume(double v) override {
    volume_ = std::clamp(v, 0.0, 1.0);
    if (live_) Mix_VolumeMusic(static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
  }
  [[nodiscard]] double volume() const override { return volume_; }

 private:
  bool live_;
  double volume_ = 1;
};

}  // namespace

SdlAudio::SdlAudio(std::filesystem::path assets, Log& log) : assets_(std::move(assets)), log_(&log) {
  Mix_Init(MIX_INIT_OGG);
  if (open_mixer()) {
    open_ = true;
    return;
  }
  const std::string why = SDL_GetError();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  open_ = open_mixer();
  log_->line(open_ ? "no audio device could be opened (" + why + "); playing silently"
                   : "no audio at all (" + why + "); playing silently");
}

SdlAudio::~SdlAudio() {
  if (open_) Mix_HaltMusic();
  for (auto& m : music_) Mix_FreeMusic(m.second);
  if (open_) Mix_CloseAudio();
  Mix_Quit();
}

std::shared_ptr<Channel> SdlAudio::play_music(const std::string& asset, int start_ms, int loops) {
  auto silent = std::make_shared<MusicChannel>(false);
  if (!open_) return silent;
  auto file = music_files().find(asset);
  if (file == music_files().end()) {
    log_->line("no music named " + asset);
    return silent;
  }
  Mix_Music*& music = music_[asset];
  if (!music) music = Mix_LoadMUS((assets_ / file->second).c_str());
  if (!music) {
    log_->line("cannot play " + (assets_ / file->second).string() + ": " + Mix_GetError());
    return silent;
  }
  if (Mix_FadeInMusicPos(music, loops, 0, start_ms / 1000.0) != 0) {
    log_->line("cannot play " + asset + ": " + Mix_GetError());
    return silent;
  }
  auto channel = std::make_shared<MusicChannel>(true);
  channel->set_volume(1);
  return channel;
}

}  // namespace platform::sdl
