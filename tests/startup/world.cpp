#include "tests/startup/world.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/paths.h"

namespace startup_test {

namespace {

using nlohmann::json;

// Parts and layers the start script changes from how the art places them, so that a script
// that skips a step leaves a visible difference.
bool placed_unlike_start(const std::string& name) {
  return name == "bra" || name == "panties" || name == "glasses_front" || name == "glasses_back";
}
bool placed_hidden(const std::string& name) {
  return name == "bra" || name == "panties";
}

// The folder lives as long as the test program and goes with it.
struct OwnedDir {
  std::filesystem::path path;
  ~OwnedDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

std::filesystem::path world_dir() {
  static const OwnedDir kDir{[] {
    const auto real = testing_support::assets_dir();
    std::ifstream in(real / "manifest.json");
    json doc = json::parse(in);
    json& classes = doc["classes"];
    json doll_items = json::array();
    for (const auto& p : figure_table()) {
      const std::string cls = "world_" + p.part;
      json items = json::array();
      for (const auto& l : p.layers) {
        classes["world_" + l] = {{"frames", p.frames}};
        // Every layer is placed shown (the highlights and stripes too): the start script hides.
        items.push_back({{"name", l}, {"class", "world_" + l}});
      }
      classes[cls] = {{"frames", p.layers.empty() ? p.frames : 1}, {"items", items}};
      json part = {{"name", p.part}, {"class", cls}};
      if (placed_unlike_start(p.part)) part["visible"] = !placed_hidden(p.part);
      doll_items.push_back(part);
    }
    classes["world_doll"] = {{"frames", 1}, {"items", doll_items}};
    classes["world_bg01"] = {{"frames", 9}};
    classes["world_bg02_layer"] = {{"frames", 3}};
    classes["world_bg02"] = {
        {"frames", 3},
        {"items", json::array({{{"name", "bg02_color"}, {"class", "world_bg02_layer"}},
                               {{"name", "bg02_shades"}, {"class", "world_bg02_layer"}}})}};
    classes["world_logo"] = {{"frames", 2}};
    classes["scenario"] = {
        {"frames", 1},
        {"items", json::array({{{"name", "bg01"}, {"class", "world_bg01"}, {"visible", false}},
                               {{"name", "bg02"}, {"class", "world_bg02"}},
                               {{"name", "doll"}, {"class", "world_doll"}, {"x", 270}, {"y", 540}},
                               {{"name", "plumvex_logo"}, {"class", "world_logo"}}})}};
    auto dir = testing_support::scratch_path("dressup_world");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::create_directory_symlink(std::filesystem::absolute(real / "art"), dir / "art");
    std::ofstream(dir / "manifest.json") << doc.dump(1);
    return dir;
  }()};
  return kDir.path;
}

}  // namespace startup_test
