#include "tests/buttons/figure_stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "app/install.h"
#include "scene/manifest.h"
#include "tests/support/paths.h"

namespace buttons_test {

using nlohmann::json;

// Frame count of each part. A layer class made by add_part takes its count from here, and a part
// missing from the table makes at() throw std::out_of_range.
const std::map<std::string, int> kPartFrames = {
    {"hairs", 27}, {"bangs", 27},        {"eyes", 5},         {"eyebrows", 4},     {"lips", 6},
    {"tops", 8},   {"bottoms", 4},       {"skirt", 3},        {"shoes", 2},        {"socks", 3},
    {"hat", 4},    {"bag", 3},           {"gloves_front", 5}, {"gloves_back", 5},  {"weapon", 1},
    {"masks", 3},  {"gem", 3},           {"gem_nose", 2},     {"gem_forehead", 2}, {"ribbon", 3},
    {"wings", 3},  {"glasses_front", 4}, {"glasses_back", 4}, {"body", 1},         {"head", 1},
};

namespace {

// The item spans frame 1 only, which is enough because the classes that hold items here have a
// single frame. The visible key is written only to hide an item.
json item(const std::string& name, const std::string& cls, bool visible = true) {
  json j = {{"name", name}, {"class", cls}, {"from", 1}, {"to", 1}};
  if (!visible) j["visible"] = false;
  return j;
}

// Drawings of the small scene, in the layer's own coordinates (the doll stands at the scenario's
// origin, so at zoom 1 these are stage coordinates too).
const std::map<std::string, std::string> kDrawings = {
    {"body_color", R"(<rect x="60" y="60" width="40" height="100" fill="#c08060"/>)"},
    {"tops_color01", R"(<rect x="300" y="300" width="60" height="60" fill="#f0f0f0"/>)"},
    {"skirt_color01", R"(<rect x="300" y="100" width="50" height="50" fill="#000000"/>)"},
    {"bg02_color", R"(<rect x="400" y="40" width="40" height="40" fill="#f0f0f0"/>)"},
    {"past_the_edge", R"(<rect x="500" y="500" width="300" height="300" fill="#202080"/>)"},
};

// The SVG is written once per process, on the first call; later calls return the same directory.
// The stream closes as the lambda ends, so the file is complete before a caller gets the path.
std::filesystem::path art_dir() {
  static const std::filesystem::path dir = [] {
    auto d = testing_support::scratch_path("figure_stage");
    std::filesystem::create_directories(d / "art");
    std::ofstream svg(d / "art" / "figure_stage.svg");
    // Without overflow="visible" a renderer may cut drawings at the 540 by 960 viewport.
    // past_the_edge runs from x 500 to 800, so 260 of its 300 units lie beyond the right edge.
    svg << R"(<svg xmlns="http://www.w3.org/2000/svg" width="540" height="960" overflow="visible">)"
        << "\n";
    for (const auto& [id, body] : kDrawings) svg << "<g id=\"" << id << "\">" << body << "</g>\n";
    svg << "</svg>\n";
    return d;
  }();
  return dir;
}

json clip_class(int frames, json items = json::array(), bool autoplay = false) {
  json j = {{"frames", frames}, {"items", std::move(items)}};
  if (autoplay) j["autoplay"] = true;
  return j;
}

// One class per part holding its layers, each layer a class of the part's frame count.
void add_part(json& classes, json& doll_items, const std::string& part,
              const std::vector<std::string>& layers, const std::vector<std::string>& hidden = {},
              bool part_visible = true) {
  const int frames = kPartFrames.at(part);
  json items = json::array();
  for (const auto& layer : layers) {
    json drawn = json::array();
    // A layer without an entry in kDrawings still gets its class and full frame count, only with
    // nothing to draw. Where there is a drawing it spans all frames, so tops_color01 shows the
    // same square on each of its 8.
    if (kDrawings.count(layer)) drawn.push_back({{"drawing", layer}, {"from", 1}, {"to", frames}});
    classes["layer_" + layer] = clip_class(frames, drawn);
    bool shown = std::find(hidden.begin(), hidden.end(), layer) == hidden.end();
    items.push_back(item(layer, "layer_" + layer, shown));
  }
  classes["part_" + part] = clip_class(1, std::move(items));
  doll_items.push_back(item(part, "part_" + part, part_visible));
}

// Classes refer to each other by name, so their order in the JSON object is free. The doll array
// is different: it is copied into its class, so every part must be appended before that copy.
std::string small_scene() {
  json classes = json::object();
  json doll = json::array();
  add_part(classes, doll, "body", {"body_color"});
  add_part(classes, doll, "head", {"head_color"});
  classes["plain"] = clip_class(1);
  doll.push_back(item("bra", "plain"));
  doll.push_back(item("panties", "plain"));
  add_part(classes, doll, "hairs", {"hair_color", "hair_hl", "hair_stripes", "hair_shades"},
           {"hair_hl", "hair_stripes"});
  add_part(classes, doll, "bangs", {"bang_color", "bang_hl", "bang_stripes", "bang_shades"},
           {"bang_hl", "bang_stripes"});
  add_part(classes, doll, "eyes", {"eyes_color", "eyes_white", "eyes_shades"});
  add_part(classes, doll, "eyebrows", {"eyebrows_color", "eyebrows_shades"});
  // The lips have no layers: the part's own class carries the 6 frames, while a part made by
  // add_part has one frame and leaves the count to its layers.
  classes["part_lips"] = clip_class(kPartFrames.at("lips"));
  doll.push_back(item("lips", "part_lips"));
  for (const char* p : {"tops", "bottoms", "skirt", "shoes", "socks", "gloves_front", "gloves_back",
                        "glasses_front", "glasses_back", "hat", "ribbon", "masks", "wings", "bag", "gem",
                        "gem_nose", "gem_forehead", "weapon"}) {
    const std::string part = p;
    const std::vector<std::string> layers = {part + "_color01", part + "_color02", part + "_shades"};
    // Searching backwards from position 0 can match only at the start, so this is a prefix test,
    // true for glasses_front and glasses_back.
    const bool glasses = part.rfind("glasses", 0) == 0;
    // At the start the items are off; the glasses' part clips are hidden with their layers as placed.
    add_part(classes, doll, part, layers, glasses ? std::vector<std::string>{} : layers, !glasses);
  }
  // This drawing sits directly in the doll, outside any part, so hiding a part or its layers
  // leaves it showing.
  doll.push_back({{"drawing", "past_the_edge"}, {"from", 1}, {"to", 1}});
  classes["doll"] = clip_class(1, doll);

  classes["bg01"] = clip_class(9);
  classes["bg02_layer"] = clip_class(3);
  classes["bg02_color"] = clip_class(3, json::array({{{"drawing", "bg02_color"}, {"from", 1}, {"to", 3}}}));
  classes["bg02"] =
      clip_class(1, json::array({item("bg02_color", "bg02_color"), item("bg02_shades", "bg02_layer")}));
  classes["plumvex_logo"] = clip_class(40, json::array(), true);
  classes["scenario"] =
      clip_class(1, json::array({item("bg01", "bg01"), item("bg02", "bg02", false), item("doll", "doll"),
                                 item("plumvex_logo", "plumvex_logo")}));

  classes["button"] = clip_class(1);
  classes["reset_bt_mc"] = clip_class(1, json::array({item("reset_btn", "button")}));
  classes["shuffle_btn_mc"] = clip_class(1, json::array({item("shuffle_btn", "button")}));
  classes["save_btn_mc"] = clip_class(1, json::array({item("save_bt", "button")}));
  classes["access_external_memory_screen"] = clip_class(1, json::array({item("okaybtn", "button")}));
  // Depth order as in the game: the save button is built before the dialog.
  classes["app_root"] =
      clip_class(1, json::array({item("scenario", "scenario"), item("reset_bt_mc", "reset_bt_mc"),
                                 item("shuffle_btn_mc", "shuffle_btn_mc"), item("save_btn_mc", "save_btn_mc"),
                                 item("dialogBox", "access_external_memory_screen")}));

  json drawings = json::object();
  // Each id here must equal a group id in the SVG; both loops read kDrawings, which keeps them in
  // step.
  for (const auto& [id, body] : kDrawings) drawings[id] = {{"file", "art/figure_stage.svg"}};
  json doc = {{"version", 1},
              {"stage", {{"width", 540}, {"height", 960}, {"fps", 60}}},
              {"root", "app_root"},
              {"drawings", drawings},
              {"classes", classes}};
  return doc.dump();
}

}  // namespace

// The order matters: the scripts go into the catalog before validate, so the check covers what
// they need, and the scene is built only from a catalog without faults. Only the first fault is
// reported.
FigureStage::FigureStage(bool real_picture)
    : catalog_(scene::parse_manifest(small_scene(), "figure_stage.json", art_dir())) {
  if (real_picture) real_picture_ = std::make_unique<testing_support::RealPicture>(catalog_, art_dir());
  shell_ =
      std::make_unique<app::Shell>(platform_.platform(real_picture_ ? real_picture_->picture() : nullptr));
  app::install_save(catalog_, *shell_);
  app::install_reset(catalog_);
  app::install_shuffle(catalog_, *shell_);
  auto faults = catalog_.validate();
  if (!faults.empty()) throw std::logic_error("small scene lacks what the buttons need: " + faults.front());
  scene_ = std::make_unique<scene::Scene>(catalog_);
  // The shell keeps a plain pointer to the root clip, which is good only as long as scene_ lives.
  scene_->start([this](scene::Clip& root) { shell_->app_root = &root; });
  run_pending();
}

FigureStage::~FigureStage() = default;

// Fires the press straight on the clip, with no hit test and no release, so a clip lying over the
// button goes unnoticed. A button hidden by itself or by a parent, or one without a press
// listener, throws std::logic_error rather than letting a test pass on a press that did nothing.
void FigureStage::press(std::string_view path) {
  scene::Clip& c = clip(path);
  if (!c.visible_in_tree()) throw std::logic_error("press on hidden " + std::string(path));
  if (!c.listens(scene::Event::kPress)) throw std::logic_error("press on deaf " + std::string(path));
  c.fire(scene::Event::kPress);
}

}  // namespace buttons_test
