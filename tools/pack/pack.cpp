// Packs what the web game reads before its first frame into one file: the manifest, as CBOR
// (read in a few milliseconds where the JSON text took a large part of the launch), with the ink
// box of every drawing, as librsvg measures it, under "ink": {"drawing id": [x, y, w, h], ...}.
// The browser's painter culls and sizes its rasters with those boxes, so the two painters agree
// on what every drawing covers.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "render/renderer.h"
#include "scene/manifest.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dressup_pack ASSETS_DIR OUT.cbor\n");
    return 2;
  }
  try {
    // Checked whole first: a manifest the game would refuse is refused here, when it is built.
    const scene::Catalog catalog = scene::load_manifest(argv[1]);
    std::ifstream in(std::string(argv[1]) + "/manifest.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str());
    render::Renderer renderer(catalog, argv[1]);
    nlohmann::json& ink = doc["ink"] = nlohmann::json::object();
    for (const auto& [id, d] : catalog.drawings()) {
      const render::Box b = renderer.ink().ink(d);
      ink[id] = {b.x, b.y, b.w, b.h};
    }
    const std::vector<uint8_t> bytes = nlohmann::json::to_cbor(doc);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dressup_pack: %s\n", e.what());
    return 1;
  }
}
