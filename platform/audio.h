#pragma once
#include <memory>
#include <string>

namespace platform {

/// A channel a sound plays on.
class Channel {
 public:
  virtual ~Channel() = default;
  /// Sets the volume, 0 (silent) to 1 (full).
  virtual void set_volume(double v) = 0;
  [[nodiscard]] virtual double volume() const = 0;
};

/// Sound playback.
class Audio {
 public:
  virtual ~Audio() = default;
  /// Plays the music asset of that name (e.g. "TitleMusic") from start_ms, looped `loops`
  /// times, at volume 1; returns its channel (never null, silent when there is no device).
  virtual std::shared_ptr<Channel> play_music(const std::string& asset, int start_ms, int loops) = 0;
};

}  // namespace platform
