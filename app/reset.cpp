/*
 * Puts the figure and the background back to a fixed look when the reset button is pressed.
 * install_reset declares the clips this relies on and hooks the press from the button clip's first
 * frame; resetbt then works down from the scene's root, changing visibility, frames and tints
 * directly. Nothing is remembered between presses, so pressing twice gives the same look as
 * pressing once.
 */
#include <string>
#include <string_view>
#include <vector>

#include "app/install.h"
#include "scene/figure_parts.h"
#include "scene/scene.h"

namespace app {

namespace {

// The two-colour items in the order reset takes them off.
constexpr std::string_view kTakenOff[] = {
    "tops",     "bottoms",      "skirt",       "shoes",  "socks",         "hat",
    "bag",      "gloves_front", "gloves_back", "weapon", "masks",         "gem",
    "gem_nose", "gem_forehead", "ribbon",      "wings",  "glasses_front", "glasses_back",
};

// The hair layers of one part (bangs or hairs), by their prefix.
void plain_hair(scene::Clip& root, std::string_view part, std::string_view prefix) {
  // The prefix begins each layer's name: part "bangs" with prefix "bang" leads to
  // "bangs.bang_color" below the doll.
  const std::string base = scene::part_path(part) + "." + std::string(prefix);
  // Highlights and stripes go to frame 1 although they are hidden next, because the hair layers
  // share one style number.
  for (const char* layer : {"_color", "_hl", "_shades", "_stripes"}) root.at(base + layer).show_frame(1);
  root.at(base + "_hl").set_visible(false);
  root.at(base + "_stripes").set_visible(false);
}

void resetbt(scene::Clip& root) {
  root.at(scene::part_path("bra")).set_visible(true);
  root.at(scene::part_path("panties")).set_visible(true);

  plain_hair(root, "bangs", "bang");
  plain_hair(root, "hairs", "hair");

  for (const char* layer : {"eyes.eyes_color", "eyes.eyes_white", "eyes.eyes_shades",
                            "eyebrows.eyebrows_color", "eyebrows.eyebrows_shades", "lips"})
    root.at(scene::part_path(layer)).show_frame(1);

  // Taken off, not changed: each item keeps its style for a later shuffle to show.
  for (auto part : kTakenOff)
    for (auto suffix : scene::kItemLayerSuffixes)
      root.at(scene::item_layer_path(part, suffix)).set_visible(false);

  root.at("scenario.bg01").set_visible(false);
  root.at("scenario.bg02").set_visible(true);
  root.at("scenario.bg02.bg02_color").show_frame(1);
  root.at("scenario.bg02.bg02_shades").show_frame(1);

  // These paths already start at the root, so they need no part_path. Hidden layers lose their
  // tint too.
  for (auto layer : scene::kTintableLayers) root.at(layer).clear_color();
}

}  // namespace

void install_reset(scene::Catalog& catalog) {
  catalog.require({"reset_bt_mc", 1, {"reset_btn"}});
  // A clip that resetbt newly touches needs an entry here, unless it is a tintable layer, so that
  // the art check covers it.
  std::vector<std::string> touched = {
      scene::part_path("bra"),     scene::part_path("panties"),         "scenario.bg01",
      "scenario.bg02.bg02_shades", scene::part_path("eyes.eyes_white"), scene::part_path("lips")};
  for (const char* layer :
       {"bangs.bang_shades", "hairs.hair_shades", "eyes.eyes_shades", "eyebrows.eyebrows_shades"})
    touched.push_back(scene::part_path(layer));
  for (auto part : kTakenOff) touched.push_back(scene::item_layer_path(part, "_shades"));
  touched.insert(touched.end(), scene::kTintableLayers.begin(), scene::kTintableLayers.end());
  catalog.require({catalog.root_class, 1, std::move(touched)});
  // Without the class there is nothing to script; the requirement above reports it.
  if (catalog.find_class("reset_bt_mc"))
    catalog.set_script("reset_bt_mc", 1, [](scene::Clip& mc) {
      mc.at("reset_btn").on(scene::Event::kPress, "resetbt", [](scene::Clip& btn) {
        resetbt(btn.scene().root());
      });
    });
}

}  // namespace app
