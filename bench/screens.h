#pragma once
// The screens the benchmarks draw: the game itself on the headless platform, and a stand-in
// screen of figure-sized layers that does not depend on how far the art has come.
#include <filesystem>
#include <memory>
#include <string>

#include "app/game.h"
#include "platform/null/null_platform.h"
#include "render/renderer.h"
#include "scene/catalog.h"
#include "scene/scene.h"

namespace bench {

/// 540x960 logical screen drawn from generated SVGs: `layers` overlapping figure-sized layers on
/// the stage (every other one tinted, a few at an alpha; three layers to a file, like a part of
/// the figure) and a row of buttons below it.
class LayerScreen {
 public:
  explicit LayerScreen(int layers);
  ~LayerScreen();
  LayerScreen(const LayerScreen&) = delete;
  LayerScreen& operator=(const LayerScreen&) = delete;

  /// The clip holding the stage's layers, placed at the top of the screen.
  [[nodiscard]] scene::Clip& stage() const { return scene_->root().at("stage"); }
  /// Shows frame n on every layer: a new style for each, rasterised afresh.
  void restyle(int n);

  std::filesystem::path dir;
  scene::Catalog catalog;
  std::unique_ptr<scene::Scene> scene_;
  std::unique_ptr<render::Renderer> renderer;
  int layers;
  static constexpr int kStyles = 12;
};

/// The game with its own art on the headless platform, on its stage (the title's play button
/// pressed; no ad shows, the null ad network is never ready). When the art does not
/// yet fit the game's scripts, the bare clip tree of the manifest stands in (see `note`).
class GameScreen {
 public:
  GameScreen();
  [[nodiscard]] scene::Scene& scene() const { return game ? game->scene() : *bare; }
  [[nodiscard]] scene::Clip& stage() const { return scene().root().at("scenario"); }

  platform::null::NullPlatform platform;
  scene::Catalog render_catalog;
  std::unique_ptr<render::Renderer> renderer;
  std::unique_ptr<render::RendererPicture> picture;
  std::unique_ptr<app::Game> game;
  std::unique_ptr<scene::Scene> bare;
  std::string note;  ///< what stands in for the game, or empty
};

}  // namespace bench
