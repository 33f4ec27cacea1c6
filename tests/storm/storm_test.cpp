// Random play over the whole game. The short storms run in every check; set
// DRESSUP_SOAK_EVENTS (e.g. 1000000) for the soak, DRESSUP_STORM_SEED to replay one seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "scene/figure_parts.h"
#include "tests/storm/storm.h"
#include "tests/support/harness.h"

namespace {

storm::RunOptions options_for(uint64_t seed) {
  storm::RunOptions o;
  o.from_stage = seed % 5 != 0;  // some storms start at launch and meet the logo and the title
  o.architecture = seed % 2 == 0 ? "ARM" : "x86_64";
  return o;
}

// Plays the storm of one seed; on a broken rule, fails with the seed and the shrunk steps.
void play_seed(uint64_t seed, size_t steps, storm::Stats* stats = nullptr) {
  auto opts = options_for(seed);
  opts.stats = stats;
  const auto storm = storm::make_storm(seed, steps);
  const auto failure = storm::run(storm, opts);
  if (!failure) return;
  opts.stats = nullptr;
  const auto shortest = storm::shrink(storm, *failure, opts);
  std::string msg = "seed " + std::to_string(seed) + " (" +
                    (opts.from_stage ? "from the stage" : "from launch") + ", " + opts.architecture +
                    "): rule '" + failure->rule + "' broken after step " + std::to_string(failure->step) +
                    ": " + failure->detail + "\nshortest sequence (" + std::to_string(shortest.size()) +
                    " steps):";
  for (const auto& s : shortest) msg += "\n  " + storm::describe(s);
  if (auto last = storm::run(shortest, opts)) msg += "\n  -> " + last->detail;
  FAIL() << msg;
}

uint64_t env_number(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

TEST(Storm, ShortStormsKeepEveryRule) {
  if (const uint64_t seed = env_number("DRESSUP_STORM_SEED", 0)) {
    play_seed(seed, env_number("DRESSUP_STORM_STEPS", 400));
    return;
  }
  storm::Stats stats;
  for (uint64_t seed = 1; seed <= 12 && !HasFailure(); ++seed) play_seed(seed, 400, &stats);
  // A storm that cannot reach the game's controls (say, behind something that covers them all)
  // would keep every rule and test nothing.
  EXPECT_GT(stats.handlers.size(), 60u) << "the storms reached only " << stats.handlers.size() << " handlers";
}

TEST(Storm, Soak) {
  const uint64_t events = env_number("DRESSUP_SOAK_EVENTS", 0);
  if (events == 0) GTEST_SKIP() << "set DRESSUP_SOAK_EVENTS to run the soak";
  constexpr size_t kPerStorm = 2000;
  storm::Stats stats;
  uint64_t storms = 0;
  for (uint64_t seed = 1000; stats.steps < events && !HasFailure(); ++seed, ++storms)
    play_seed(seed, kPerStorm, &stats);
  RecordProperty("events", std::to_string(stats.steps));
  std::printf("soak: %zu events in %llu storms, %zu handler runs of %zu different handlers\n", stats.steps,
              static_cast<unsigned long long>(storms), stats.handler_runs, stats.handlers.size());
}

// The rules and the shrinking themselves: a game broken on purpose on the third step of a kind
// must be caught, and the storm must shrink to exactly those three steps.
TEST(Storm, CatchesABrokenRuleAndShrinksToIt) {
  using testing_support::Harness;
  struct Case {
    const char* rule;
    storm::Kind on;
    std::function<void(Harness&)> sabotage;
  };
  auto flip_frame = [](Harness& h, const char* path) {
    if (auto* c = h.find(path)) c->show_frame(c->current_frame() == 1 ? 2 : 1);
  };
  const Case cases[] = {
      {"item layers together", storm::Kind::kPress,
       [](Harness& h) {
         if (auto* c = h.find(scene::item_layer_path("tops", "_shades"))) c->set_visible(!c->visible());
       }},
      {"hair on one style", storm::Kind::kPress,
       [&](Harness& h) { flip_frame(h, "scenario.doll.bangs.bang_shades"); }},
      {"menus moved only by their controls", storm::Kind::kFrames,
       [&](Harness& h) { flip_frame(h, "options_menu"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    storm::RunOptions opts;
    opts.after_step = [&c] {
      return [&c, seen = 0](Harness& h, const storm::Step& s) mutable {
        if (s.kind == c.on && ++seen == 3) c.sabotage(h);
      };
    };
    const auto steps = storm::make_storm(7, 60);
    const auto failure = storm::run(steps, opts);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->rule, c.rule) << failure->detail;
    const auto shortest = storm::shrink(steps, *failure, opts);
    ASSERT_EQ(shortest.size(), 3u);
    for (const auto& s : shortest) EXPECT_EQ(s.kind, c.on) << storm::describe(s);
  }
}

}  // namespace
