#include "app/game.h"

#include <functional>
#include <stdexcept>

#include "app/install.h"
#include "scene/manifest.h"

namespace app {

Game::Game(scene::Catalog catalog, const platform::Platform& platform)
    : Game(std::move(catalog), platform, ArtCheck::kStrict) {}

Game::Game(scene::Catalog catalog, const platform::Platform& platform, ArtCheck check)
    : catalog_(std::move(catalog)), shell_(std::make_unique<Shell>(platform)) {
  const bool strict = check == ArtCheck::kStrict;
  // Every message names the manifest the art came from, when it came from one.
  const std::string lead =
      (catalog_.source.empty() ? std::string() : catalog_.source + ": ") + "the art does not fit the game:";
  // Under kReport a subsystem is first tried on a copy, and installed only when all that it
  // relies on is there: a script must never run against clips that are not drawn.
  auto install = [&](const std::function<void(scene::Catalog&)>& fn) {
    if (strict) {
      try {
        fn(catalog_);
      } catch (const std::invalid_argument& e) {
        throw scene::ManifestError(lead + " " + e.what());
      }
      return;
    }
    scene::Catalog trial = catalog_;
    const size_t first = trial.requirement_count();
    try {
      fn(trial);
    } catch (const std::invalid_argument& e) {
      art_faults_.emplace_back(e.what());
      return;
    }
    auto faults = trial.validate_since(first);
    if (!faults.empty()) {
      art_faults_.insert(art_faults_.end(), faults.begin(), faults.end());
      return;
    }
    fn(catalog_);
  };
  install([](scene::Catalog& c) { app::install_figure(c); });
  install([](scene::Catalog& c) { styles::install(c); });
  install([](scene::Catalog& c) { colors::install(c); });
  install([](scene::Catalog& c) { install_category_bar(c); });
  install([this](scene::Catalog& c) { install_save(c, *shell_); });
  install([](scene::Catalog& c) { install_reset(c); });
  install([this](scene::Catalog& c) { install_shuffle(c, *shell_); });
  install([this](scene::Catalog& c) { install_drawer(c, *shell_); });
  install([this](scene::Catalog& c) { install_shell(c, *shell_); });
  if (strict) {
    auto faults = catalog_.validate();
    if (!faults.empty()) {
      std::string msg = lead;
      for (const auto& f : faults) msg += "\n  " + f;
      throw scene::ManifestError(msg);
    }
  }
  scene_ = std::make_unique<scene::Scene>(catalog_);
}

Game::~Game() = default;

void Game::start() {
  scene_->start([this](scene::Clip& root) { on_root_built(*shell_, root); });
}

}  // namespace app
