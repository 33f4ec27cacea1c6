#pragma once
#include <functional>
#include <optional>

#include "platform/browser.h"
#include "platform/house_ads.h"
#include "platform/loop_clock.h"
#include "platform/scene_stack.h"
#include "scene/catalog.h"
#include "scene/scene.h"

namespace platform {

/// What the house ads need of the art, asked of the catalog before the game starts: without it
/// they could not show.
void require_house_ads(scene::Catalog& catalog);

/// The game's event loop as every backend runs it: the clock's work, the scenes on the screen
/// with the house ads among them, and the frame pacing. A backend calls turn() whenever it wakes
/// and draws after it; how it waits in between (on its events, on the page's animation frames
/// and timers) is all that is its own, and wait_ms() says for how long it may.
class GameLoop {
 public:
  /// now reads the backend's steady time in milliseconds (any origin); the house ads are shown
  /// as `ads` says, their banner's page opened through browser.
  GameLoop(Browser& browser, HouseAdSettings ads, std::function<double()> now);
  GameLoop(const GameLoop&) = delete;
  GameLoop& operator=(const GameLoop&) = delete;

  /// The game to play; nothing ticks before it is set.
  void start(scene::Scene& game);

  struct Turn {
    bool ad_closed = false;  ///< an ad's scene, and all it drew, is gone
    bool ticked = false;
  };
  /// Runs the work that fell due, closes an ad whose close was clicked, and moves the game and
  /// the ads on by a frame once one is due; before_tick runs just before that frame.
  Turn turn(const std::function<void()>& before_tick = {});

  /// Whether the game or an ad moves on its own, so frames keep coming.
  [[nodiscard]] bool animating() const;
  /// While something moves, how long until its next frame is due (ms, not below 0).
  [[nodiscard]] std::optional<double> next_frame_ms() const;
  /// How long until the clock's next work is due (ms, not below 0); empty while none waits.
  [[nodiscard]] std::optional<double> next_work_ms() const;
  /// How long the backend may wait before the next turn; empty: until an event comes.
  [[nodiscard]] std::optional<double> wait_ms() const;
  /// The length of a frame at the game's rate.
  [[nodiscard]] double frame_ms() const { return frame_ms_; }

  LoopClock clock;
  SceneStack scenes;
  HouseAdNetwork ads;

 private:
  std::function<double()> now_;
  scene::Scene* game_ = nullptr;
  double frame_ms_ = 1000.0 / 60;
  double next_tick_ = 0;
  bool was_animating_ = false;
};

}  // namespace platform
