// Writes the ink box of every drawing of the manifest, as librsvg measures it, into a JSON table:
// {"drawing id": [x, y, w, h], ...}. The browser build culls and sizes its rasters with it, so
// the two painters agree on what every drawing covers.
#include <cstdio>
#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>

#include "render/renderer.h"
#include "scene/manifest.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dressup_inks ASSETS_DIR OUT.json\n");
    return 2;
  }
  try {
    const scene::Catalog catalog = scene::load_manifest(argv[1]);
    render::Renderer renderer(catalog, argv[1]);
    nlohmann::json table = nlohmann::json::object();
    for (const auto& [id, d] : catalog.drawings()) {
      const render::Box b = renderer.ink().ink(d);
      table[id] = {b.x, b.y, b.w, b.h};
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << table.dump();
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dressup_inks: %s\n", e.what());
    return 1;
  }
}
