#pragma once
#include <memory>

#include "app/shell.h"
#include "platform/platform.h"
#include "scene/catalog.h"
#include "scene/scene.h"

namespace app {

/// The whole game on one platform: the catalog with every subsystem's scripts, the scene and
/// the shell's state. Everything runs on the caller's (event) thread.
class Game {
 public:
  /// Installs every subsystem and checks the art against what they rely on; throws
  /// scene::ManifestError with one line per fault, before anything is built.
  Game(scene::Catalog catalog, const platform::Platform& platform);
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

 private:
  scene::Catalog catalog_;
  std::unique_ptr<Shell> shell_;
  std::unique_ptr<scene::Scene> scene_;
};

}  // namespace app
