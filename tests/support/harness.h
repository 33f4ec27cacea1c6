#pragma once
// The whole game on the headless platform, with the real assets, for behaviour tests.
//
//   testing_support::Harness h;                       // or Harness h({.architecture = "ARM"});
//   h.to_stage();                                     // logo -> root frame 2 -> play pressed
//   h.press("options_menu.hair_options.opt01");       // press by dotted path from the app_root
//   h.click("full_body_btn");                         // click (pointer down and up)
//   h.tap(270, 300);                                  // pointer down and up at a screen point
//   h.advance_frames(10);                             // ticks at the game's frame rate
//   h.advance_ms(3000);                               // virtual time: timers and delayed work
//   h.clip("scenario.doll.tops.tops_color01").current_frame();
//   h.log();                                          // debug log lines so far
//   h.platform().ads.client(platform::AdKind::kInterstitial)->report(...);
//
// Options: architecture (what the device reports, set before start), assets (another folder),
// real_picture (save through render::RendererPicture; needs DRESSUP_HAVE_RENDER), art_check
// (kStrict by default: art that does not fit a subsystem throws scene::ManifestError, as the
// game does; kReport leaves such a subsystem out and art_faults() lists why, for art in the
// making).
//
// press/click go through the Scene's pointer routing when the clip has a hittable drawing
// inside it: the pointer goes down (and up) at the centre of the first such drawing's hit box,
// and the test fails if the event would reach another clip there (something covers it). A clip
// with no hittable drawing inside is fired directly. Either way the clip must be in the tree,
// visible in tree and listening for the event. last_routed() tells which way the last one went.
//
// Frames and time are separate: advance_frames moves no time, advance_ms ticks no frames. Work
// the platform posts "on a later turn of the event loop" runs after each frame, in advance_ms
// and in run_pending(), never inside press/click/tap.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/game.h"
#include "platform/null/null_platform.h"
#include "scene/clip.h"
#include "tests/support/paths.h"
#include "tests/support/real_picture.h"

namespace testing_support {

struct HarnessOptions {
  std::string architecture = "x86_64";
  std::filesystem::path assets = assets_dir();
  bool real_picture = false;
  app::ArtCheck art_check = app::ArtCheck::kStrict;
};

class Harness {
 public:
  using Options = HarnessOptions;

  /// Loads the assets and builds the game (not started); throws scene::ManifestError.
  explicit Harness(Options options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  /// Builds the app root and enters its frame 1 (the logo).
  void start();
  /// Starts if needed and plays the logo until the root shows frame 2 (the title screen).
  void to_title();
  /// to_title, then presses the title screen's play button.
  void to_stage();

  /// Presses the clip at a dotted path from the app_root.
  void press(std::string_view path);
  /// Clicks the clip at a dotted path from the app_root.
  void click(std::string_view path);
  /// Pointer down and up at a point of the screen.
  void tap(double x, double y);
  /// Whether the last press or click went through pointer routing (else it was fired directly).
  [[nodiscard]] bool last_routed() const { return last_routed_; }

  /// Ticks n frames, running posted work after each.
  void advance_frames(int n);
  /// Moves virtual time on, firing timers and delayed and posted work as they fall due.
  void advance_ms(int64_t ms);
  /// Runs work posted for a later turn of the event loop.
  void run_pending();

  /// The app_root.
  [[nodiscard]] scene::Clip& root();
  /// The clip at a dotted path from the app_root; throws std::out_of_range naming the path.
  [[nodiscard]] scene::Clip& clip(std::string_view path);
  /// The clip at a path, or nullptr.
  [[nodiscard]] scene::Clip* find(std::string_view path);
  /// The debug log so far.
  [[nodiscard]] const std::vector<std::string>& log() const { return platform_.log.lines; }
  /// What of the art did not fit the subsystems (empty under ArtCheck::kStrict).
  [[nodiscard]] const std::vector<std::string>& art_faults() const { return game_->art_faults(); }
  [[nodiscard]] platform::null::NullPlatform& platform() { return platform_; }
  [[nodiscard]] app::Game& game() { return *game_; }
  [[nodiscard]] app::Shell& shell() { return game_->shell(); }
  [[nodiscard]] scene::Scene& scene() { return game_->scene(); }
#ifdef DRESSUP_HAVE_RENDER
  /// The renderer behind the real picture; nullptr unless Options::real_picture.
  [[nodiscard]] render::Renderer* renderer() {
    return real_picture_ ? real_picture_->renderer() : nullptr;
  }
#endif

 private:
  void fire(std::string_view path, scene::Event e);

  Options options_;
  platform::null::NullPlatform platform_;
  std::unique_ptr<RealPicture> real_picture_;
  std::unique_ptr<app::Game> game_;
  bool started_ = false;
  bool last_routed_ = false;
};

/// The centre of the first visible hittable drawing inside a clip, in screen coordinates.
bool hit_centre(const scene::Clip& clip, double& x, double& y);

}  // namespace testing_support
