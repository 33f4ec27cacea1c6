#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/shell.h"
#include "platform/platform.h"
#include "scene/catalog.h"
#include "scene/scene.h"

namespace app {

/// How the game treats art that does not fit what the subsystems rely on.
enum class ArtCheck {
  kStrict,  ///< throw scene::ManifestError before anything is built (the shipped game)
  kReport,  ///< keep the faults in art_faults() and go on with what fits (tests of unfinished art)
};

/// The whole game on one platform: the catalog with every subsystem's scripts, the scene and
/// the shell's state. Everything runs on the caller's (event) thread.
class Game {
 public:
  /// Installs every subsystem and checks the art against what they rely on; throws
  /// scene::ManifestError with one line per fault, before anything is built.
  Game(scene::Catalog catalog, const platform::Platform& platform);
  /// As above; with ArtCheck::kReport a subsystem whose art does not fit is left out instead.
  Game(scene::Catalog catalog, const platform::Platform& platform, ArtCheck check);
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
  ~Game();

  /// Builds the app root and enters its first frame.
  void start();
  /// One frame of the game's frame rate.
  void tick() { scene_->tick(); }
  [[nodiscard]] scene::Scene& scene() { return *scene_; }
  [[nodiscard]] Shell& shell() { return *shell_; }
  [[nodiscard]] const scene::Catalog& catalog() const { return catalog_; }
  /// What did not fit under ArtCheck::kReport, one line per fault; empty under kStrict.
  [[nodiscard]] const std::vector<std::string>& art_faults() const { return art_faults_; }

 private:
  scene::Catalog catalog_;
  std::unique_ptr<Shell> shell_;
  std::unique_ptr<scene::Scene> scene_;
  std::vector<std::string> art_faults_;
};

}  // namespace app
