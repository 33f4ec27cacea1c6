#include "app/game.h"

#include "app/install.h"
#include "scene/manifest.h"

namespace app {

Game::Game(scene::Catalog catalog, const platform::Platform& platform)
    : catalog_(std::move(catalog)), shell_(std::make_unique<Shell>(platform)) {
  auto install = [](auto&& fn) {
    try {
      fn();
    } catch (const std::invalid_argument& e) {
      throw scene::ManifestError(std::string("the art does not fit the game: ") + e.what());
    }
  };
  install([&] { scene::install_figure(catalog_); });
  install([&] { styles::install(catalog_); });
  install([&] { colors::install(catalog_); });
  install([&] { install_category_bar(catalog_); });
  install([&] { install_save(catalog_, *shell_); });
  install([&] { install_reset(catalog_); });
  install([&] { install_shuffle(catalog_, *shell_); });
  install([&] { install_drawer(catalog_, *shell_); });
  install([&] { install_shell(catalog_, *shell_); });
  auto faults = catalog_.validate();
  if (!faults.empty()) {
    std::string msg = "the art does not fit the game:";
    for (const auto& f : faults) msg += "\n  " + f;
    throw scene::ManifestError(msg);
  }
  scene_ = std::make_unique<scene::Scene>(catalog_);
}

Game::~Game() = default;

void Game::start() {
  scene_->start([this](scene::Clip& root) { on_root_built(*shell_, root); });
}

}  // namespace app
