#pragma once
// A small game scene for the stage buttons: the figure with every part and layer the buttons
// reach, the stage's backgrounds and logo, the reset, shuffle and save buttons and the
// permission dialog, on the null platform. Only the buttons' own scripts are installed, so these
// tests do not wait on the rest of the game's art; frame counts are chosen here so the draws
// of a shuffle can be read exactly.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/shell.h"
#include "platform/null/null_platform.h"
#include "scene/catalog.h"
#include "scene/scene.h"
#include "tests/support/real_picture.h"

namespace buttons_test {

/// Frames each layer of a part has in the small scene.
extern const std::map<std::string, int> kPartFrames;

class FigureStage {
 public:
  /// real_picture: saves draw through the renderer, else the null platform only records them.
  explicit FigureStage(bool real_picture = false);
  ~FigureStage();
  FigureStage(const FigureStage&) = delete;
  FigureStage& operator=(const FigureStage&) = delete;

  /// The clip at a dotted path from the root.
  scene::Clip& clip(std::string_view path) { return scene_->root().at(path); }
  /// A layer or part of the figure, by its path below the doll.
  scene::Clip& doll(std::string_view below) { return clip("scenario.doll." + std::string(below)); }
  /// A press on a clip that must be shown and listening.
  void press(std::string_view path);
  /// Delivers what the platform posted for a later turn of the event loop.
  void run_pending() { platform_.clock.run_pending(); }

  platform::null::NullPlatform& platform() { return platform_; }
  const std::vector<std::string>& log() const { return platform_.log.lines; }
  scene::Scene& scene() { return *scene_; }

 private:
  platform::null::NullPlatform platform_;
  scene::Catalog catalog_;
  std::unique_ptr<testing_support::RealPicture> real_picture_;
  std::unique_ptr<app::Shell> shell_;
  std::unique_ptr<scene::Scene> scene_;
};

}  // namespace buttons_test
