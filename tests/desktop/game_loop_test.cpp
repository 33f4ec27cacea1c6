// The game's loop as every backend runs it, on a time line the test moves: frames at the game's
// rate however often the backend wakes, no burst after a hold-up, and how long it may wait.
#include <gtest/gtest.h>

#include <vector>

#include "platform/game_loop.h"
#include "platform/null/null_platform.h"
#include "scene/manifest.h"
#include "tests/support/paths.h"

namespace {

struct LoopRig {
  LoopRig() {
    game.start();
    loop.start(game);
  }
  double now = 5000.25;
  platform::null::NullBrowser browser;
  scene::Catalog catalog = scene::load_manifest(testing_support::assets_dir());
  scene::Scene game{catalog};
  platform::GameLoop loop{browser, {}, [this] { return now; }};
};

TEST(GameLoop, TicksOnceAFrameAndNeverInABurst) {
  LoopRig r;
  const double frame = r.loop.frame_ms();
  ASSERT_TRUE(r.loop.animating()) << "the logo plays from the start";
  int ticks = 0;
  auto turn = [&] { return r.loop.turn([&] { ++ticks; }).ticked; };

  EXPECT_FALSE(turn()) << "a frame counts from when the game began to move";
  EXPECT_NEAR(*r.loop.next_frame_ms(), frame, 1e-6);
  r.now += frame - 1;
  EXPECT_FALSE(turn());
  r.now += 1;
  EXPECT_TRUE(turn());
  EXPECT_FALSE(turn()) << "a backend that wakes again within the frame gets no second tick";

  // Held up for ten frames: one tick, and the next a whole frame later.
  r.now += 10 * frame;
  EXPECT_TRUE(turn());
  EXPECT_FALSE(turn());
  EXPECT_NEAR(*r.loop.next_frame_ms(), frame, 1e-6);

  // Woken every millisecond for a second: the game's rate, no more.
  const int before = ticks;
  for (int ms = 0; ms < 1000; ++ms, r.now += 1) turn();
  EXPECT_NEAR(ticks - before, 1000 / frame, 1);
  EXPECT_EQ(ticks, 2 + (ticks - before)) << "before_tick runs once for every frame, only then";
}

TEST(GameLoop, WaitsForTheNearerOfTheNextFrameAndTheNextWork) {
  LoopRig r;
  const double frame = r.loop.frame_ms();
  r.loop.turn();
  std::vector<int> ran;
  r.loop.clock.post_after(5, [&] { ran.push_back(5); });
  r.loop.clock.post_after(500, [&] { ran.push_back(500); });
  EXPECT_DOUBLE_EQ(*r.loop.next_work_ms(), 5);
  EXPECT_DOUBLE_EQ(*r.loop.wait_ms(), 5);
  r.now += 5;
  r.loop.turn();
  EXPECT_EQ(ran, std::vector<int>{5}) << "work runs on the turn it falls due";
  EXPECT_NEAR(*r.loop.wait_ms(), frame - 5, 1e-6) << "now the frame is nearer";
  r.now += 1000;
  EXPECT_DOUBLE_EQ(*r.loop.next_work_ms(), 0) << "overdue work is due now, not in the past";
  r.loop.turn();
  EXPECT_EQ(ran, (std::vector<int>{5, 500}));
  EXPECT_FALSE(r.loop.next_work_ms()) << "with no work waiting only the frames wake the backend";
  EXPECT_NEAR(*r.loop.wait_ms(), frame, 1e-6);
}

}  // namespace
