#pragma once
#include <array>
#include <string>
#include <string_view>

// Names of the figure's parts and layers that more than one subsystem walks over. Paths run
// from the app_root, as every handler reaches them.

namespace scene {

/// The path of the stage: the figure and its background.
inline constexpr std::string_view kStagePath = "scenario";
/// The path of the figure.
inline constexpr std::string_view kDollPath = "scenario.doll";

/// The 47 layers that take a tint: the face, hair and skin, the two colour layers of each
/// two-colour item, and the tintable background. Exactly the layers a palette tints and reset
/// clears; listed in the order reset clears them.
inline constexpr std::array<std::string_view, 47> kTintableLayers = {
    "scenario.doll.hairs.hair_color",
    "scenario.doll.bangs.bang_color",
    "scenario.doll.eyebrows.eyebrows_color",
    "scenario.doll.hairs.hair_hl",
    "scenario.doll.bangs.bang_hl",
    "scenario.doll.hairs.hair_stripes",
    "scenario.doll.bangs.bang_stripes",
    "scenario.doll.eyes.eyes_color",
    "scenario.doll.body.body_color",
    "scenario.doll.head.head_color",
    "scenario.doll.tops.tops_color01",
    "scenario.doll.tops.tops_color02",
    "scenario.doll.bottoms.bottoms_color01",
    "scenario.doll.bottoms.bottoms_color02",
    "scenario.doll.skirt.skirt_color01",
    "scenario.doll.skirt.skirt_color02",
    "scenario.doll.shoes.shoes_color01",
    "scenario.doll.shoes.shoes_color02",
    "scenario.doll.socks.socks_color01",
    "scenario.doll.socks.socks_color02",
    "scenario.doll.hat.hat_color01",
    "scenario.doll.hat.hat_color02",
    "scenario.doll.bag.bag_color01",
    "scenario.doll.bag.bag_color02",
    "scenario.doll.masks.masks_color01",
    "scenario.doll.masks.masks_color02",
    "scenario.doll.gem.gem_color01",
    "scenario.doll.gem.gem_color02",
    "scenario.doll.gem_nose.gem_nose_color01",
    "scenario.doll.gem_nose.gem_nose_color02",
    "scenario.doll.gem_forehead.gem_forehead_color01",
    "scenario.doll.gem_forehead.gem_forehead_color02",
    "scenario.doll.gloves_front.gloves_front_color01",
    "scenario.doll.gloves_front.gloves_front_color02",
    "scenario.doll.gloves_back.gloves_back_color01",
    "scenario.doll.gloves_back.gloves_back_color02",
    "scenario.doll.wings.wings_color01",
    "scenario.doll.wings.wings_color02",
    "scenario.doll.ribbon.ribbon_color01",
    "scenario.doll.ribbon.ribbon_color02",
    "scenario.doll.weapon.weapon_color01",
    "scenario.doll.weapon.weapon_color02",
    "scenario.doll.glasses_front.glasses_front_color01",
    "scenario.doll.glasses_front.glasses_front_color02",
    "scenario.doll.glasses_back.glasses_back_color01",
    "scenario.doll.glasses_back.glasses_back_color02",
    "scenario.bg02.bg02_color",
};

/// The 18 two-colour items: parts with the layers `<part>_color01`, `<part>_color02` and
/// `<part>_shades`, always shown, hidden and put on a frame together.
inline constexpr std::array<std::string_view, 18> kTwoColourItems = {
    "tops",        "bottoms",       "skirt",        "shoes",    "socks",        "gloves_front",
    "gloves_back", "glasses_front", "glasses_back", "hat",      "ribbon",       "masks",
    "wings",       "bag",           "gem",          "gem_nose", "gem_forehead", "weapon",
};

/// The suffixes of a two-colour item's three layers, the leading colour layer first.
inline constexpr std::array<std::string_view, 3> kItemLayerSuffixes = {"_color01", "_color02", "_shades"};

/// The path from the app_root of a layer of a two-colour item, e.g. ("gem_nose", "_color02").
inline std::string item_layer_path(std::string_view part, std::string_view suffix) {
  std::string p(kDollPath);
  p.append(".").append(part).append(".").append(part).append(suffix);
  return p;
}

/// The path from the app_root of a part of the figure, e.g. "scenario.doll.panties".
inline std::string part_path(std::string_view part) {
  std::string p(kDollPath);
  p.append(".").append(part);
  return p;
}

}  // namespace scene
