// The figure: what the game relies on of its parts and layers, and its start script. The
// outfit lives only in the layers' visibility, frame and tint; the script sets the start look
// and leaves the rest (scale, tints, backgrounds) to the placement of the art.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/install.h"
#include "scene/clip.h"
#include "scene/figure_parts.h"

namespace app {

using scene::Clip;

namespace {

struct PartArt {
  std::string_view part;
  std::vector<std::string_view> layers;  ///< every layer shows the part's style number
  int styles;                            ///< the highest style the game shows on it
};

const std::vector<PartArt>& figure_art() {
  static const std::vector<PartArt> kArt = [] {
    std::vector<PartArt> a = {
        {"hairs", {"hair_color", "hair_hl", "hair_stripes", "hair_shades"}, 27},
        {"bangs", {"bang_color", "bang_hl", "bang_stripes", "bang_shades"}, 27},
        {"eyes", {"eyes_color", "eyes_white", "eyes_shades"}, 12},
        {"eyebrows", {"eyebrows_color", "eyebrows_shades"}, 6},
        {"lips", {}, 18},
        {"body", {"body_color"}, 1},
        {"head", {"head_color"}, 1},
        {"bra", {}, 1},
        {"panties", {}, 1},
    };
    // Two-colour items; the gem panel asks for styles 1, 2, 4 and 5 of `gem` and style 1 of the
    // nose and forehead gems, where a shorter forehead gem shows its last frame.
    constexpr std::array<std::pair<std::string_view, int>, 18> kItems = {{
        {"tops", 33},
        {"bottoms", 15},
        {"skirt", 6},
        {"shoes", 15},
        {"socks", 3},
        {"gloves_front", 6},
        {"gloves_back", 6},
        {"glasses_front", 2},
        {"glasses_back", 1},
        {"hat", 3},
        {"ribbon", 3},
        {"masks", 3},
        {"wings", 3},
        {"bag", 3},
        {"gem", 5},
        {"gem_nose", 1},
        {"gem_forehead", 1},
        {"weapon", 6},
    }};
    for (const auto& [name, styles] : kItems) a.push_back({name, {}, styles});
    return a;
  }();
  return kArt;
}

std::string join(std::string_view a, std::string_view b) {
  std::string s(a);
  s.append(".").append(b);
  return s;
}

// The layers of a part, as paths below the doll: the two-colour items' are named after the part.
std::vector<std::string> layer_paths(const PartArt& p) {
  std::vector<std::string> out;
  for (auto l : p.layers) out.push_back(join(p.part, l));
  for (auto it : scene::kTwoColourItems)
    if (it == p.part)
      for (auto suffix : scene::kItemLayerSuffixes)
        out.push_back(join(p.part, std::string(p.part) + std::string(suffix)));
  return out;
}

// The 16 parts whose garments are off at the start, in the order the start script hides them.
constexpr std::array<std::string_view, 16> kStartHidden = {
    "tops",   "bottoms", "skirt", "shoes",    "socks",        "bag", "gloves_front", "gloves_back",
    "weapon", "masks",   "gem",   "gem_nose", "gem_forehead", "hat", "ribbon",       "wings",
};

void show_hair_style_1(Clip& part, std::string_view prefix) {
  const std::string p(prefix);
  for (const char* layer : {"_color", "_hl", "_shades", "_stripes"}) part.at(p + layer).show_frame(1);
  part.at(p + "_hl").set_visible(false);
  part.at(p + "_stripes").set_visible(false);
}

// Runs once a run, when the figure is made: the underwear on, hair on style 1 without
// highlights or stripes, no glasses and no garment or accessory.
void start_figure(Clip& doll) {
  doll.at("bra").set_visible(true);
  doll.at("panties").set_visible(true);
  show_hair_style_1(doll.at("bangs"), "bang");
  show_hair_style_1(doll.at("hairs"), "hair");
  doll.at("glasses_front").set_visible(false);
  doll.at("glasses_back").set_visible(false);
  for (auto part : kStartHidden) {
    Clip& p = doll.at(part);
    for (auto suffix : scene::kItemLayerSuffixes)
      p.at(std::string(part) + std::string(suffix)).set_visible(false);
  }
}

}  // namespace

void install_figure(scene::Catalog& catalog) {
  const std::string doll(scene::kDollPath);
  scene::Requirement r{catalog.root_class,
                       1,
                       {"scenario.plumvex_logo", "scenario.bg02.bg02_color", "scenario.bg02.bg02_shades"}};
  r.child_frames = {{"scenario.bg01", 9}, {"scenario.bg02.bg02_color", 3}, {"scenario.bg02.bg02_shades", 3}};
  r.same_frames.push_back({"scenario.bg02.bg02_color", "scenario.bg02.bg02_shades"});
  std::vector<std::string> hair;
  for (const auto& p : figure_art()) {
    const std::string part = join(doll, p.part);
    const auto layers = layer_paths(p);
    if (layers.empty()) r.child_frames.emplace_back(part, p.styles);
    std::vector<std::string> group;
    for (const auto& l : layers) {
      group.push_back(join(doll, l));
      r.child_frames.emplace_back(group.back(), p.styles);
    }
    if (p.part == "hairs" || p.part == "bangs")
      hair.insert(hair.end(), group.begin(), group.end());
    else if (group.size() > 1)
      r.same_frames.push_back(std::move(group));
  }
  // The eight hair layers share one style number.
  r.same_frames.push_back(std::move(hair));
  catalog.require(std::move(r));

  // Without a figure there is nothing to script; validate() names what is missing.
  const scene::ClipClass* cls = catalog.class_at(catalog.root_class, doll);
  if (cls) catalog.set_script(cls->name, 1, start_figure);
}

}  // namespace app
