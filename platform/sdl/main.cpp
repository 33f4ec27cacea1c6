// The desktop game: the SDL device, the renderer and the game, wired together.
#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/install.h"
#include "app/links.h"
#include "platform/game_loop.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/fault_box.h"
#include "render/renderer.h"
#include "scene/manifest.h"

int main() {
  try {
    const std::filesystem::path assets = DRESSUP_ASSETS_DIR;
    // The manifest (as the build packed it: read in milliseconds, where the JSON took tens) and
    // the renderer are made on a thread of their own while SDL starts and opens the window here.
    struct Drawn {
      scene::Catalog catalog;
      // The renderer keeps its own copy: the game's catalog moves into the game.
      scene::Catalog drawn;
      std::unique_ptr<render::Renderer> renderer;
    };
    std::future<std::unique_ptr<Drawn>> loading = std::async(std::launch::async, [&assets] {
      auto d = std::make_unique<Drawn>();
      d->catalog = scene::load_packed_manifest(DRESSUP_MANIFEST_FILE, assets);
      platform::require_house_ads(d->catalog);
      d->drawn = d->catalog;
      d->renderer = std::make_unique<render::Renderer>(d->drawn, assets);
      return d;
    });
    std::unique_ptr<Drawn> loaded;  // outlives the desktop, which draws with its renderer
    // The house banner advertises the game itself and takes the player to the maker's site.
    platform::sdl::Desktop desktop({.assets = assets, .ads = {.banner_url = app::links().site}});
    loaded = loading.get();
    scene::Catalog& catalog = loaded->catalog;
    render::Renderer& renderer = *loaded->renderer;
    // Reading the art takes longer than the rest of the launch together, so the renderer's worker
    // threads read it while the logo already plays: the first frame needs only the logo's
    // drawings. Once it is read every drawing is checked; a fault ends the game with its message,
    // long before the logo makes way for the title.
    render::RendererPicture picture(renderer);
    const platform::Platform services = desktop.platform(picture);
    app::Game game(std::move(catalog), services);
    std::vector<std::string> faults;
    bool checked = false;
    auto art_check = services.clock.make_timer(20);
    art_check->on_tick("art_check", [&] {
      if (!renderer.art_read()) return;
      art_check->stop();
      faults = renderer.verify_drawings();
      checked = true;
      if (!faults.empty()) services.lifecycle.exit_app();
    });
    art_check->start();
    game.start();
    const app::Zoom zoom = app::zoom();
    desktop.run(game.scene(), renderer, {zoom.path, zoom.full_body, zoom.half_body});
    if (!checked) faults = renderer.verify_drawings();
    for (const auto& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
    if (!faults.empty()) {
      platform::sdl::show_faults_in_a_box(faults);
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dressup: %s\n", e.what());
    platform::sdl::show_faults_in_a_box({e.what()});
    return 1;
  }
}
