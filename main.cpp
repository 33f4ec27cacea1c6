// The desktop game: the SDL device, the renderer and the game, wired together.
#include <cstdio>
#include <exception>
#include <future>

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
    // Reading every drawing of the art takes about as long as opening the window and the audio,
    // so the two happen side by side; the renderer is not touched here until the check is done.
    auto verified = std::async(std::launch::async, [&renderer] { return renderer.verify_drawings(); });
    platform::sdl::Desktop desktop({.assets = assets});
    if (auto faults = verified.get(); !faults.empty()) {
      for (const auto& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
      return 1;
    }
    render::RendererPicture picture(renderer);
    app::Game game(std::move(catalog), desktop.platform(picture));
    game.start();
    desktop.run(game.scene(), renderer);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dressup: %s\n", e.what());
    return 1;
  }
}
