// The shuffle button: dresses the figure at random in one press. A visibility pass puts the
// outfit on, then a style pass draws one random number per leading layer and puts the leader and
// the layers that follow it on the drawn frame. Tints, backgrounds and the zoom stay as they are.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "app/install.h"
#include "app/shell.h"
#include "scene/figure_parts.h"
#include "scene/scene.h"

namespace app {

namespace {

// A leading layer and the layers that stand on its frame, as paths from the app_root.
struct Leader {
  std::string layer;
  std::vector<std::string> followers;
};

// Two-colour items drawn at random, in the order of the draws. Gloves, ribbon and glasses are
// worn on the style they stand on, and the skirt comes off, so none of them is drawn.
constexpr std::string_view kDrawnItems[] = {
    "tops",  "bottoms", "shoes",    "socks",        "hat",   "bag",
    "masks", "gem",     "gem_nose", "gem_forehead", "wings", "weapon",
};

// Visibility of the items' layers after a shuffle, in the order they are put on.
struct Worn {
  std::string_view part;
  bool shown;
};
constexpr Worn kWorn[] = {
    {"tops", true},  {"bottoms", true},       {"skirt", false},       {"shoes", true},  {"socks", true},
    {"bag", true},   {"gloves_front", true},  {"gloves_back", true},  {"weapon", true}, {"masks", true},
    {"gem", true},   {"gem_nose", true},      {"gem_forehead", true}, {"hat", true},    {"ribbon", true},
    {"wings", true}, {"glasses_front", true}, {"glasses_back", true},
};

constexpr std::string_view kShownFaceLayers[] = {
    "hairs.hair_color",         "hairs.hair_hl",
    "hairs.hair_shades",        "hairs.hair_stripes",
    "bangs.bang_color",         "bangs.bang_hl",
    "bangs.bang_shades",        "bangs.bang_stripes",
    "eyes.eyes_color",          "eyes.eyes_white",
    "eyes.eyes_shades",         "eyebrows.eyebrows_color",
    "eyebrows.eyebrows_shades", "lips",
};

// The 16 leaders in the order of their draws. The hair's leader carries all eight hair layers:
// bangs and hair always share one style.
const std::vector<Leader>& leaders() {
  static const std::vector<Leader> kLeaders = [] {
    auto doll = [](std::string_view below) { return scene::part_path(below); };
    std::vector<Leader> l = {
        {doll("bangs.bang_color"),
         {doll("bangs.bang_hl"), doll("bangs.bang_stripes"), doll("bangs.bang_shades"),
          doll("hairs.hair_color"), doll("hairs.hair_hl"), doll("hairs.hair_stripes"),
          doll("hairs.hair_shades")}},
        {doll("eyes.eyes_color"), {doll("eyes.eyes_white"), doll("eyes.eyes_shades")}},
        {doll("eyebrows.eyebrows_color"), {doll("eyebrows.eyebrows_shades")}},
        {doll("lips"), {}},
    };
    for (auto part : kDrawnItems)
      l.push_back({scene::item_layer_path(part, "_color01"),
                   {scene::item_layer_path(part, "_color02"), scene::item_layer_path(part, "_shades")}});
    return l;
  }();
  return kLeaders;
}

// The whole number nearest r * n, a half going up: frames 1 and n come half as often as the
// others, and k = 0 shows frame 1 by the frame rules.
int drawn_frame(double r, int n) {
  return static_cast<int>(std::floor(r * n + 0.5));
}

void draw_style(platform::Random& random, scene::Clip& root, const Leader& l) {
  scene::Clip& leader = root.at(l.layer);
  leader.show_frame(drawn_frame(random.next(), leader.frame_count()));
  for (const auto& f : l.followers) root.at(f).show_frame(leader.current_frame());
}

void shuffleshuffle(Shell& shell, scene::Clip& root) {
  root.at(scene::part_path("bra")).set_visible(false);
  root.at(scene::part_path("panties")).set_visible(true);
  for (auto layer : kShownFaceLayers) root.at(scene::part_path(layer)).set_visible(true);
  // The glasses' part clips stay as they are: only glasses chosen since the start show.
  for (const Worn& w : kWorn)
    for (auto suffix : scene::kItemLayerSuffixes)
      root.at(scene::item_layer_path(w.part, suffix)).set_visible(w.shown);
  for (const Leader& l : leaders()) draw_style(shell.platform.random, root, l);
}

}  // namespace

void install_shuffle(scene::Catalog& catalog, Shell& shell) {
  catalog.require({"shuffle_btn_mc", 1, {"shuffle_btn"}});
  std::vector<std::string> touched = {scene::part_path("bra"), scene::part_path("panties")};
  for (auto layer : kShownFaceLayers) touched.push_back(scene::part_path(layer));
  for (const Worn& w : kWorn)
    for (auto suffix : scene::kItemLayerSuffixes) touched.push_back(scene::item_layer_path(w.part, suffix));
  catalog.require({catalog.root_class, 1, std::move(touched)});
  if (catalog.find_class("shuffle_btn_mc"))
    catalog.set_script("shuffle_btn_mc", 1, [&shell](scene::Clip& mc) {
      mc.at("shuffle_btn").on(scene::Event::kPress, "shuffleshuffle", [&shell](scene::Clip& btn) {
        shuffleshuffle(shell, btn.scene().root());
      });
    });
}

}  // namespace app
