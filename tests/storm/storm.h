#pragma once
// Random play: a seeded storm of everything a player and the device can do, with the game's
// standing rules checked after every step.
//
// A storm is a list of steps. Each step holds raw random numbers that are read only when the
// step runs (which clip of those listening now, which point, which ad client), so any part of a
// list replays on its own: that is what lets a failure shrink to the few steps that show it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {
class Harness;
}

namespace storm {

enum class Kind : uint8_t {
  kPress,       ///< pointer down and up on a control that listens for press, at its hit centre
  kClick,       ///< the same for a control that listens for click
  kTap,         ///< pointer down and up at any point of the screen
  kDrag,        ///< pointer down at one point, up at another (or cancelled)
  kAdReport,    ///< one of an ad client's reports arrives
  kPermission,  ///< the next permission answer is scripted: granted, refused or a raised error
  kLifecycle,   ///< the device activates, deactivates or sends the back key
  kFrames,      ///< 1 to 30 frames pass
  kTime,        ///< up to two seconds pass
  kLoopTurn,    ///< the event loop takes a turn: posted work runs
};

struct Step {
  Kind kind;
  uint32_t a = 0, b = 0, c = 0, d = 0;
};

/// A storm of n steps from a seed; the same seed gives the same steps.
std::vector<Step> make_storm(uint64_t seed, size_t n);

/// One step as a line a reader can follow.
std::string describe(const Step& s);

struct Failure {
  size_t step;       ///< index of the step after which a rule broke (or that threw)
  std::string rule;  ///< which rule, short and stable, so that shrinking keeps to one fault
  std::string detail;
};

/// What a run did, summed over runs: for the soak's figures and to see that storms reach the game.
struct Stats {
  size_t steps = 0, handler_runs = 0;
  std::map<std::string, size_t> handlers;  ///< runs by handler name
};

struct RunOptions {
  bool from_stage = true;  ///< start on the stage (else from launch, through logo and title)
  std::string architecture = "x86_64";
  using AfterStep = std::function<void(testing_support::Harness&, const Step&)>;
  /// Makes, for each run, what runs after each step before the rules are checked; lets a test
  /// break the game on purpose.
  std::function<AfterStep()> after_step;
  Stats* stats = nullptr;  ///< added to when given
};

/// Plays the steps on a fresh game; the first broken rule, if any.
std::optional<Failure> run(const std::vector<Step>& steps, const RunOptions& options);

/// The shortest list of steps (by removing steps while the same rule still breaks) that shows
/// the failure; at most max_runs replays.
std::vector<Step> shrink(std::vector<Step> steps, const Failure& failure, const RunOptions& options,
                         int max_runs = 400);

}  // namespace storm
