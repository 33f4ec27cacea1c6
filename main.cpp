// The desktop game: the SDL device, the renderer and the game, wired together.
#include <cstdio>
#include <exception>

#include "app/game.h"
#include "platform/sdl/desktop.h"
#include "render/renderer.h"
#include "scene/manifest.h"

int main() {
  try {
    const std::filesystem::path assets = DRESSUP_ASSETS_DIR;
    scene::Catalog catalog = scene::load_manifest(assets);
    // The house ads are drawn from the same art; without it they could not show.
    catalog.require({platform::sdl::kInterstitialClass, 1, {platform::sdl::kInterstitialClose}});
    catalog.require({platform::sdl::kBannerClass, 1, {}});
    // The renderer keeps its own copy: the game's catalog moves into the game.
    const scene::Catalog drawn = catalog;
    render::Renderer renderer(drawn, assets);
    if (auto faults = renderer.verify_drawings(); !faults.empty()) {
      for (const auto& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
      return 1;
    }
    render::RendererPicture picture(renderer);
    platform::sdl::Desktop desktop({.assets = assets});
    app::Game game(std::move(catalog), desktop.platform(picture));
    game.start();
    desktop.run(game.scene(), renderer);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dressup: %s\n", e.what());
    return 1;
  }
}
