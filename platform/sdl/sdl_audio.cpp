#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/ogg_pages.h"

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

// The one music stream of SDL2_mixer; its volume is the tune's. A channel that outlives the
// audio it came from only keeps its volume.
class MusicChannel : public Channel {
 public:
  MusicChannel(SdlAudio* audio, std::weak_ptr<bool> alive) : audio_(audio), alive_(std::move(alive)) {}
  void set_volume(double v) override {
    volume_ = std::clamp(v, 0.0, 1.0);
    if (audio_ && !alive_.expired()) audio_->set_music_volume(volume_);
  }
  [[nodiscard]] double volume() const override { return volume_; }

 private:
  SdlAudio* audio_;
  std::weak_ptr<bool> alive_;
  double volume_ = 1;
};

}  // namespace

SdlAudio::SdlAudio(std::filesystem::path assets, Log& log)
    : assets_(std::move(assets)), log_(&log), thread_([this] { serve(); }) {
  post([this] { open_first(); });
}

SdlAudio::~SdlAudio() {
  post([this] {
    close_device();
    tune_.reset();
    Mix_Quit();
  });
  {
    std::lock_guard hold(lock_);
    stop_ = true;
    held_ = false;
  }
  wake_.notify_all();
  thread_.join();
}

void SdlAudio::post(std::function<void()> work) {
  {
    std::lock_guard hold(lock_);
    work_.push_back(std::move(work));
  }
  wake_.notify_all();
}

// Takes the work in order; once asked to stop it still does what was asked before.
void SdlAudio::serve() {
  std::unique_lock lock(lock_);
  for (;;) {
    wake_.wait(lock, [this] { return (!held_ && !work_.empty()) || (stop_ && work_.empty()); });
    if (work_.empty()) break;
    std::function<void()> work = std::move(work_.front());
    work_.pop_front();
    busy_ = true;
    lock.unlock();
    work();
    lock.lock();
    busy_ = false;
    if (work_.empty()) idle_.notify_all();
  }
  // SDL keeps data of its own (its last error) for a thread it did not start; it goes with it.
  lock.unlock();
  SDL_TLSCleanup();
}

void SdlAudio::settle() {
  std::unique_lock lock(lock_);
  idle_.wait(lock, [this] { return (work_.empty() || held_) && !busy_; });
}

void SdlAudio::hold(bool held) {
  {
    std::lock_guard hold(lock_);
    held_ = held;
  }
  wake_.notify_all();
}

void SdlAudio::open_first() {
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

bool SdlAudio::open_device() {
  if (open_) return true;
  open_ = open_mixer();
  if (!open_) log_->line(std::string("cannot open the audio device again: ") + SDL_GetError());
  return open_;
}

void SdlAudio::close_device() {
  if (!open_) return;
  Mix_HaltMusic();
  // The decoder belongs to the device's mixer: it goes before the device does.
  if (tune_) tune_->music.reset();
  Mix_CloseAudio();
  open_ = false;
}

bool SdlAudio::start_tune() {
  Tune& t = *tune_;
  if (!t.music) t.music.reset(Mix_LoadMUS(t.file.c_str()));
  if (!t.music) {
    log_->line("cannot play " + t.file.string() + ": " + Mix_GetError());
    return false;
  }
  double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - t.began).count();
  int plays = t.loops;
  // SDL_mixer plays a tune `loops` times (0 and 1 alike once, -1 without end).
  if (const double length = Mix_MusicDuration(t.music.get()); length > 0 && t.loops >= 0) {
    const double done = std::floor(at / length);
    if (done >= std::max(t.loops, 1)) return false;  // it would have ended by now
    plays = std::max(t.loops, 1) - static_cast<int>(done);
    at -= done * length;
  }
  if (Mix_FadeInMusicPos(t.music.get(), plays, 0, at) != 0) {
    log_->line("cannot play " + t.file.string() + ": " + Mix_GetError());
    return false;
  }
  return true;
}

std::shared_ptr<Channel> SdlAudio::play_music(const std::string& asset, int start_ms, int loops) {
  auto file = music_files().find(asset);
  if (file == music_files().end()) {
    log_->line("no music named " + asset);
    return std::make_shared<MusicChannel>(nullptr, std::weak_ptr<bool>());
  }
  // Timed from now, however long the device's thread takes to get to it.
  auto tune =
      std::make_shared<Tune>(Tune{assets_ / file->second,
                                  loops,
                                  std::chrono::steady_clock::now() - std::chrono::milliseconds(start_ms),
                                  {}});
  post([this, tune] { play(std::make_unique<Tune>(std::move(*tune))); });
  auto channel = std::make_shared<MusicChannel>(this, alive_);
  channel->set_volume(1);
  return channel;
}

void SdlAudio::play(std::unique_ptr<Tune> tune) {
  if (!open_ && !tune_) return;  // no device at all
  if (tune_) {                   // whatever played before is over
    if (open_) Mix_HaltMusic();
    tune_.reset();
  }
  tune_ = std::move(tune);
  // A cut-off file loads and plays as far as it goes, then the tune ends early without a word.
  std::ifstream in(tune_->file, std::ios::binary);
  if (auto why = ogg_cut_short(std::string{std::istreambuf_iterator<char>(in), {}}))
    log_->line("the tune " + tune_->file.string() + " is cut short: " + *why);
  if (!open_device() || !start_tune()) {
    close_device();
    tune_.reset();
  }
}

void SdlAudio::set_music_volume(double v) {
  post([this, v] { apply_volume(std::clamp(v, 0.0, 1.0)); });
}

void SdlAudio::apply_volume(double v) {
  volume_ = v;
  if (!tune_) return;
  if (volume_ <= 0) {
    close_device();
    return;
  }
  if (!open_ && (!open_device() || !start_tune())) {
    close_device();
    return;
  }
  Mix_VolumeMusic(static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

}  // namespace platform::sdl
