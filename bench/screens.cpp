#include "bench/screens.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "scene/manifest.h"

namespace bench {

namespace {

// Frames the logo may take before the game frame; far more than any logo of the art.
constexpr int kMaxLogoFrames = 20000;
constexpr int kButtons = 20;
constexpr int kLayersPerPart = 3;

// One figure-sized layer in one style: a body-like ellipse, a curved sash and a rounded panel,
// placed and sized by the layer and style numbers so that every style rasterises anew.
std::string layer_art(int layer, int style) {
  const double cx = 270 + ((layer * 37) % 120) - 60, cy = 280 + ((layer * 53) % 140) - 70;
  const double rx = 60 + (layer * 7 + style * 5) % 50, ry = 120 + (layer * 11 + style * 9) % 90;
  std::ostringstream s;
  s << "<ellipse cx='" << cx << "' cy='" << cy << "' rx='" << rx << "' ry='" << ry << "' fill='#c86a8a'/>"
    << "<path d='M" << cx - rx << "," << cy << " C" << cx - rx / 2 << "," << cy - ry << " " << cx + rx / 2
    << "," << cy + ry / 3 << " " << cx + rx << "," << cy - ry / 4 << " L" << cx + rx << "," << cy + 20 << " C"
    << cx << "," << cy + ry / 2 << " " << cx - rx / 2 << "," << cy << " " << cx - rx << "," << cy + 30
    << " Z' fill='#5a3f7a' fill-opacity='0.6'/>"
    << "<rect x='" << cx - rx / 2 << "' y='" << cy + ry / 3 << "' width='" << rx << "' height='"
    << ry / 2 + style << "' rx='12' fill='#f0d0a0'/>";
  return s.str();
}

// prefix followed by n (written out so that no string temporary is glued to a literal, which
// trips a false warning of GCC 12 at -O3).
std::string numbered(std::string prefix, int n) {
  prefix += std::to_string(n);
  return prefix;
}

}  // namespace

LayerScreen::LayerScreen(int n) : layers(n) {
  dir = std::filesystem::temp_directory_path() / ("bench_layers_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "art");
  // Like the figure's art, every few layers (one part) have a file of their own.
  std::map<std::string, std::string> files;
  auto drawing = [&](const std::string& id, const std::string& body, const std::string& file) {
    files[file] += "<g id='" + id + "'>" + body + "</g>\n";
    scene::Drawing d;
    d.id = id;
    d.file = "art/" + file + ".svg";
    catalog.add_drawing(d);
  };
  scene::ClipClass stage{.name = "stage"};
  for (int i = 0; i < layers; ++i) {
    scene::ClipClass layer{.name = numbered("layer", i), .frame_count = kStyles};
    for (int st = 1; st <= kStyles; ++st) {
      const std::string id = numbered(numbered("l", i) + "_", st);
      drawing(id, layer_art(i, st), numbered("part", i / kLayersPerPart));
      layer.placements.push_back(scene::Placement{.drawing = id, .from = st, .to = st});
    }
    catalog.add_class(layer);
    scene::Placement p{.name = numbered("layer", i), .clip_class = layer.name};
    if (i % 2 == 1) p.color.set_tint(0x204080 + static_cast<uint32_t>(i) * 0x010203);
    if (i % 16 == 3) p.color.alpha_mul = 0.7;
    stage.placements.push_back(p);
  }
  catalog.add_class(stage);
  scene::ClipClass root{.name = "app_root"};
  root.placements.push_back(scene::Placement{.name = "stage", .clip_class = "stage"});
  for (int b = 0; b < kButtons; ++b) {
    const std::string id = numbered("button", b);
    drawing(
        id,
        "<rect x='2' y='2' width='60' height='60' rx='10' fill='#ffffff' stroke='#6050a0' stroke-width='3'/>"
        "<circle cx='32' cy='32' r='18' fill='#e08040'/>",
        "buttons");
    root.placements.push_back(
        scene::Placement{.drawing = id, .pose = {.x = 8.0 + (b % 8) * 66, .y = 560.0 + (b / 8) * 130}});
  }
  for (const auto& [file, body] : files)
    std::ofstream(dir / "art" / (file + ".svg"))
        << "<svg xmlns='http://www.w3.org/2000/svg' width='540' height='960' overflow='visible'>\n"
        << body << "</svg>\n";
  catalog.add_class(root);
  scene_ = std::make_unique<scene::Scene>(catalog);
  scene_->start();
  renderer = std::make_unique<render::Renderer>(catalog, dir);
}

LayerScreen::~LayerScreen() {
  renderer.reset();
  std::filesystem::remove_all(dir);
}

void LayerScreen::restyle(int n) {
  for (const auto& layer : stage().children()) layer->show_frame(n);
}

GameScreen::GameScreen() {
  const auto assets = std::filesystem::path(DRESSUP_ASSETS_DIR);
  scene::Catalog catalog = scene::load_manifest(assets);
  render_catalog = catalog;
  renderer = std::make_unique<render::Renderer>(render_catalog, assets);
  picture = std::make_unique<render::RendererPicture>(*renderer);
  try {
    game = std::make_unique<app::Game>(std::move(catalog), platform.platform(picture.get()));
    game->start();
    for (int i = 0; i < kMaxLogoFrames && game->scene().root().current_frame() != 2; ++i) game->tick();
    if (game->scene().root().current_frame() != 2) throw std::runtime_error("the logo never ends");
    // The title's play button leads to the stage, where the player dresses the figure.
    if (scene::Clip* play = game->scene().root().find("intro_screen.play_btn");
        play && play->listens(scene::Event::kPress))
      play->fire(scene::Event::kPress);
  } catch (const std::exception& e) {
    game.reset();
    const std::string why = e.what();
    note = "bare clip tree; the game does not start on this art yet: " +
           why.substr(0, why.find('\n', why.find('\n') + 1));
    bare = std::make_unique<scene::Scene>(render_catalog);
    bare->start();
    bare->root().show_frame(2);
  }
}

}  // namespace bench
