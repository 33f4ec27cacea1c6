/*
 * Holds the rows that drive the colour menu and turns them into the names and paths the callers
 * look up. Installation walks the rows to register scripts, and a swatch press later reads the
 * same row for its colour table and tint targets. A part with two layers takes two rows on
 * neighbouring frames, first layer then second, because the switch buttons move the menu by
 * exactly one frame: tops sit on 8 and 9. Frames 5 and 6 have no row. Class names can't be derived
 * from the holder, as ribbon_color01_menu goes with bow_color01_opt, so each row spells them out.
 */
#include "colors/palette_table.h"

#include <cstdio>

// tools/artgen/colors_art.py reads the rows below with a regular expression to build the
// holders, palettes, pagers and switches of the art: keep one row a line, in this field order.

namespace colors {

namespace {

using enum Layer;
using enum ColorTable;

// clang-format off
const std::vector<PaletteRow> kPalettes = {
  // holder, frame, palette class, pager class, swatch handler prefix, layer, table, opening page, tint_targets
  {"bang_color_menu", 1, "bang_color_opt", "bang_color_arrow_btns_mc", "haircolor", kOnly, kStandard, 1, {"scenario.doll.hairs.hair_color", "scenario.doll.bangs.bang_color", "scenario.doll.eyebrows.eyebrows_color"}},
  {"bang_hl_color_menu", 2, "bang_hl_color_opt", "bang_hl_color_arrow_btns_mc", "haircolor", kOnly, kStandard, 1, {"scenario.doll.hairs.hair_hl", "scenario.doll.bangs.bang_hl"}},
  {"bang_stripes_color_menu", 3, "bang_stripes_color_opt", "bang_stripes__color_arrow_btns_mc", "haircolor", kOnly, kStandard, 1, {"scenario.doll.hairs.hair_stripes", "scenario.doll.bangs.bang_stripes"}},
  {"eyes_color_menu", 4, "eyes_color_opt", "eyes02_color_arrow_btns_mc", "color_switch", kOnly, kStandard, 1, {"scenario.doll.eyes.eyes_color"}},
  {"skintone_color_menu", 7, "skintone_color_opt", "eyes_color_arrow_btns_mc", "color_switch", kOnly, kSkin, 16, {"scenario.doll.body.body_color", "scenario.doll.head.head_color"}},
  {"tops_color01_menu", 8, "tops_color01_opt", "tops_color_arrow_btns_mc", "color_switch", kFirst, kStandard, 1, {"scenario.doll.tops.tops_color01"}},
  {"tops_color02_menu", 9, "tops_color02_opt", "tops_color02_arrow_btns_mc", "color_switch", kSecond, kStandard, 1, {"scenario.doll.tops.tops_color02"}},
  {"bottoms_color01_menu", 10, "bottoms_color01_opt", "bottoms_color_arrow_btns_mc", "color_switch", kFirst, kStandard, 1, {"scenario.doll.bottoms.bottoms_color01"}},
  {"bottoms_color02_menu", 11, "bottoms_color02_opt", "bottoms_color02_arrow_btns_mc", "color_switch", kSecond, kStandard, 1, {"scenario.doll.bottoms.bottoms_color02"}},
  {"skirt_color01_menu", 12, "skirt_color01_opt", "skirt_color_arrow_btns_mc", "color_switch", kFirst, kStandard, 1, {"scenario.doll.skirt.skirt_color01"}},
  {"skirt_color02_menu", 13, "skirt_color02_opt", "skirt_color02_arrow_btns_mc", "color_switch", kSecond, kStandard, 1, {"scenario.doll.skirt.skirt_color02"}},
  {"shoes_color01_menu", 14, "shoes_color01_opt", "shoes_color_arrow_btns_mc", "color_switch", kFirst, kStandard, 1, {"scenario.doll.shoes.shoes_color01"}},
  {"shoes_color02_menu", 15, "shoes_color02_opt", "shoes_color02_arrow_btns_mc", "color_switch", kSecond, kStandard, 1, {"scenario.doll.shoes.shoes_color02"}},
  {"socks_color01_menu", 16, "socks_color01_opt", "socks_color_arrow_btns_mc", "color_switch", kFirst, kStandard, 1, {"scenario.doll.socks.socks_color01"}},
  {"socks_color02_menu", 17, "socks_color02_opt", "socks_color02_arrow_btns_mc", "color_switch", kSecond, kStandard, 1, {"scenario.doll.socks.socks_color02"}},
  {"gloves_color01_menu", 18, "gloves_color01_opt", "gloves_color01_arrow_btns_mc", "color_switch", kFirst, kStandard, 1, {"scenario.doll.gloves_front.gloves_front_color01", "scenario.doll.gloves_back.gloves_back_color01"}},
  {"gloves_color02_menu", 19, "gloves_color002_opt", "gloves_color002_arrow_btns_mc", "color_switch", kSecond, kStandard, 1, {"scenario.doll.gloves_front.gloves_front_color02", "scenario.doll.gloves_back.gloves_back_color02"}},
  {"glasses_color01_menu", 20, "glasses_color01_opt", "glasses_color01_arrow_btns_mc", "color_switch", kFirst, kStandard, 1, {"scenario.doll.glasses_front.glasses_front_color01", "scenario.doll.glasses_back.glasses_back_color01"}},
  {"glasses_color02_menu", 21, "glasses_color02_opt", "glasses_color02_arrow_btns_mc", "color_switch", kSecond, kStandard, 1, {"scenario.doll.glasses_front.glasses_front_color02", "scenario.doll.glasses_back.glasses_back_color02"}},
  {"hat_color01_menu", 22, "hat_color01_opt", "hat_color_arrow_btns_mc", "color_switch", kFirst, kStandard, 1, {"scenario.doll.hat.hat_color01"}},
  {"hat_color02_menu", 23, "hat_color02_opt", "hat_color02_arrow_btns_mc", "color_switch", kSecond, kStandard, 1, {"scenario.doll.hat.hat_color02"}},
  {"ribbon_color01_menu", 24, "bow_color01_opt", "bow_color01_arrow_btns_mc", "color_switch", kFirst, kStandard, 1, {"scenario.doll.ribbon.ribbon_color01"}},
  {"ribbon_color02_menu", 25, "bow_color02_opt", "bow_color02_arrow_btns_mc", "color_switch", kSecond, kStandard, 1, {"scenario.doll.ribbon.ribbon_color02"}},
  {"masks_color01_menu", 26, "tiara_color01_opt", "tiara_color_arrow_btns_mc", "color_switch", kFirst, kStandard, 1, {"scenario.doll.masks.masks_color01"}},
  {"masks_color02_menu", 27, "tiara_color02_opt", "tiara_color02_arrow_btns_mc", "color_switch", kSecond, kStandard, 1, {"scenario.doll.masks.masks_color02"}},
  {"wings_color01_menu", 28, "wings_color01_opt", "wings_color01_arrow_btns_mc", "color_switch", kFirst, kStandard, 1, {"scenario.doll.wings.wings_color01"}},
  {"wings_color02_menu", 29, "wings_color02_opt", "wings_color02_arrow_btns_mc", "color_switch", kSecond, kStandard, 1, {"scenario.doll.wings.wings_color02"}},
  {"bag_color01_menu", 30, "necklace_color01_opt", "necklace_color_arrow_btns_mc", "color_switch", kFirst, kStandard, 1, {"scenario.doll.bag.bag_color01"}},
  {"bag_color02_menu", 31, "necklace_color02_opt", "necklace_color02_arrow_btns_mc", "color_switch", kSecond, kStandard, 1, {"scenario.doll.bag.bag_color02"}},
  {"gem_color01_menu", 32, "earring_color01_opt", "earring_color_arrow_btns_mc", "color_switch", kFirst, kStandard, 1, {"scenario.doll.gem.gem_color01", "scenario.doll.gem_nose.gem_nose_color01", "scenario.doll.gem_forehead.gem_forehead_color01"}},
  {"gem_color02_menu", 33, "earring_color02_opt", "earring_color02_arrow_btns_mc", "color_switch", kSecond, kStandard, 1, {"scenario.doll.gem.gem_color02", "scenario.doll.gem_nose.gem_nose_color02", "scenario.doll.gem_forehead.gem_forehead_color02"}},
  {"weapon_color01_menu", 34, "weapon_color01_opt", "weapon_color01_arrow_btns_mc", "color_switch", kFirst, kStandard, 1, {"scenario.doll.weapon.weapon_color01"}},
  {"weapon_color02_menu", 35, "weapon_color02_opt", "weapon_color02_arrow_btns_mc", "color_switch", kSecond, kStandard, 1, {"scenario.doll.weapon.weapon_color02"}},
  {"bg_color_menu", 36, "bg_color_opt", "bg_color_arrow_btns_mc", "color_switch", kOnly, kStandard, 1, {"scenario.bg02.bg02_color"}},
};
// clang-format on

}  // namespace

// The span views the vector without copying it. The frame scripts and press handlers set up in
// install capture rows by reference and run long after the loop over this span has ended, so the
// rows must keep their addresses for the whole run; a constant vector at namespace scope gives
// them that. The vector is filled during static initialisation, so another source file's static
// initialiser must not call this: it could run first and find no rows.
std::span<const PaletteRow> palette_table() {
  return kPalettes;
}

// Returns a reference to a table with static lifetime, so nothing is copied on a press. Entries
// are stored from index 0 while swatches count from 1, so a caller reads index k - 1 and must keep
// k within 1 to 80, as the indexing is unchecked. The two tables differ only on page 16: swatch 76
// reads index 75, which is 0xE2B282 for skin and 0x836800 for the standard table.
const ColorTableEntries& entries(ColorTable t) {
  return t == ColorTable::kSkin ? skin_colors : standard_colors;
}

// Pads to two digits, so 7 gives "color07" and 80 gives "color80". The buffer fits any k from 0
// up: five letters, at most ten digits and the terminator make 16. Page wiring, the art
// requirements and the placement checks all look swatches up by this name, so its format must
// match the clip names in the art.
std::string swatch_name(int k) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "color%02d", k);
  return buf;
}

// The last step is the instance name color_menu, the same in every holder, and not the row's
// palette class. The row on frame 1 gives "all_colors_menu.bang_color_menu.color_menu". The pagers
// treat a path that finds nothing as a palette not on show and do nothing. The menu's name is also
// spelled out in palettes.cpp, so the two must change together.
std::string palette_path(const PaletteRow& row) {
  return "all_colors_menu." + row.holder + ".color_menu";
}

}  // namespace colors
