#pragma once
#include <filesystem>
#include <memory>

#include "platform/house_ads.h"
#include "platform/platform.h"
#include "render/screen_ahead.h"

namespace render {
class Renderer;
}
namespace scene {
class Scene;
}

namespace platform::sdl {

struct DesktopOptions {
  std::filesystem::path assets;  ///< the folder with manifest.json and sound/
  HouseAdSettings ads;
};

/// The game's device on a Linux desktop: one SDL window with the game letterboxed in it at the
/// window's real pixel size, mouse and touch, the title tune, house ads drawn over the game,
/// files and the save chain, the browser. Everything the game sees happens on the thread that
/// calls run().
/// Whether every frame presented is logged: only in a benchmark build (-DDRESSUP_FRAME_LOG=ON),
/// so that the game a player runs reads nothing of its own from the environment.
bool logs_frames();

class Desktop {
 public:
  /// Opens SDL, the window and the audio; throws std::runtime_error when there is no display.
  explicit Desktop(DesktopOptions options);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  /// The services as the game takes them; picture draws the saved picture.
  Platform platform(Picture& picture);
  /// Runs the event loop over the game until the window is closed or the app ends itself.
  /// Sleeps while nothing plays and no timer is due, else ticks at the game's frame rate.
  /// While the game idles, the screen at the zoom it is not at is made ahead (none when the
  /// zoom's path is empty).
  void run(scene::Scene& scene, render::Renderer& renderer, const render::ZoomClip& zoom = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::sdl
