/*
 * Paces one game from a single deadline: start() sets the frame length and first deadline, and
 * each turn() runs due clock work, settles the scenes, then ticks game and scenes together once
 * the deadline has passed. The wait queries read that deadline and the clock's queue, so a backend
 * sleeps until whichever comes first.
 */
#include "platform/game_loop.h"

#include <algorithm>
#include <cmath>

namespace platform {

void require_house_ads(scene::Catalog& catalog) {
  catalog.require({kInterstitialClass, 1, {kInterstitialClose}});
  catalog.require({kBannerClass, 1, {}});
}

// The clock's work and the frames are timed on one time line, the backend's.
GameLoop::GameLoop(Browser& browser, HouseAdSettings ads_settings, std::function<double()> now)
    : clock([now] { return static_cast<int64_t>(std::floor(now())); }),
      scenes(browser, clock, ads_settings.banner_url),
      ads(clock, scenes, ads_settings),
      now_(std::move(now)) {}

void GameLoop::start(scene::Scene& game) {
  game_ = &game;
  scenes.set_game(game);
  // A rate of 0 or less counts as 1, so a frame lasts at most 1000 ms.
  frame_ms_ = 1000.0 / std::max(1, game.catalog().fps);
  next_tick_ = now_() + frame_ms_;
}

GameLoop::Turn GameLoop::turn(const std::function<void()>& before_tick) {
  Turn done;
  if (!game_) return done;
  clock.run_due();
  done.ad_closed = scenes.settle();
  const double now = now_();
  const bool anim = animating();
  // A frame counts from when something starts to move, not from the last one long ago.
  if (anim && !was_animating_) next_tick_ = now + frame_ms_;
  was_animating_ = anim;
  if (anim && now >= next_tick_) {
    if (before_tick) before_tick();
    game_->tick();
    scenes.tick();
    clock.run_posted();
    done.ticked = true;
    // Stepping from the old deadline keeps the rate: with 40 ms frames, a tick due at 100 but run
    // at 110 sets the next at 140, not 150.
    next_tick_ += frame_ms_;
    if (next_tick_ < now) next_tick_ = now + frame_ms_;  // fell behind: no burst of frames
  }
  return done;
}

bool GameLoop::animating() const {
  return game_ && (game_->animating() || scenes.animating());
}

std::optional<double> GameLoop::next_frame_ms() const {
  if (!animating()) return std::nullopt;
  return std::max(0.0, next_tick_ - now_());
}

std::optional<double> GameLoop::next_work_ms() const {
  const auto due = clock.next_due();
  if (!due) return std::nullopt;
  return static_cast<double>(std::max<int64_t>(0, *due - clock.now_ms()));
}

std::optional<double> GameLoop::wait_ms() const {
  const auto frame = next_frame_ms();
  const auto work = next_work_ms();
  if (frame && work) return std::min(*frame, *work);
  return frame ? frame : work;
}

}  // namespace platform
