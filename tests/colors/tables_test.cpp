// The two colour tables and the table of the 34 palettes, against the names and colours as the
// game's categories spell them. Typed here a second time on purpose: the names are the interface
// between the colour menu, the art and the figure, and one wrong letter strands a palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "colors/palette_table.h"
#include "scene/figure_parts.h"
#include "tests/colors/color_menu.h"

namespace {

using colors::palette_table;
using colors_test::hex;

// Words are split on any whitespace, so the tables above each call may be spaced in groups. Order
// and repeats are kept, which makes a word's position its index: in "000000 404040" the second
// word becomes 0x404040 at index 1. A word that does not begin with a hex digit makes std::stoul
// throw, which fails the test.
std::vector<uint32_t> parse(const std::string& text) {
  std::vector<uint32_t> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(std::stoul(w, nullptr, 16));
  return out;
}

// Eight lines of ten colours, joined by the compiler into one string. The space that ends each
// line but the last is needed: without it the last colour of one line and the first of the next
// would be read as a single word, and the count would fall short of 80.
const std::string kStandard =
    "000000 404040 808080 C0C0C0 FFFFFF  990000 CC0000 FF3333 FF6666 FF9999 "
    "663300 994C00 FF8000 FFB266 FFCC99  666600 999900 FFFF00 FFFF99 FFFFCC "
    "336600 4C9900 99FF33 B2FF66 CCFF99  006633 00994C 00FF80 66FFB2 CCFFE5 "
    "006666 009999 00CCCC 00FFFF 99FFFF  003366 004C99 0080FF 3399FF 99CCFF "
    "000066 0000CC 3333FF 6666FF 9999FF  330066 4C0099 9933FF B266FF CC99FF "
    "660066 990099 CC00CC FF66FF FF99FF  660033 99004C CC0066 FF007F FF3399 "
    "FA58D0 F781D8 F5A9E1 F6CEEC F8E0F1  342D27 432410 51372A 734D3A 8B6246 "
    "A97A4E CBA47D E1BE88 F1CEA6 F1D0BF  836800 AF8C00 FFCC00 FFDE5F FFE895";
// These take the place of the last five standard colours, entries 76 to 80, in the skin table; the
// 75 before them are shared.
const std::string kSkinTones = "E2B282 FDCE96 FCD3B5 FDDAC6 FFF1DD";

// Compares both tables entry by entry as hex text, so that a failure shows the colour in the
// spelling used above, then checks that neither table repeats a colour.
TEST(ColorTables, EveryEntryIsExactAndNoTwoAlike) {
  const auto standard = parse(kStandard), tones = parse(kSkinTones);
  // Has to stop the test on failure, since the loop below indexes the parsed list up to 79.
  ASSERT_EQ(standard.size(), 80u);
  // Entries are counted from 1 and stored from 0, hence the k - 1 in each lookup.
  for (int k = 1; k <= 80; ++k) {
    SCOPED_TRACE("entry " + std::to_string(k));
    EXPECT_EQ(hex(colors::standard_colors[k - 1]), hex(standard[k - 1]));
    // Entry 75 still reads standard[74]; entry 76 is the first tone, tones[0], and entry 80 the
    // last, tones[4].
    EXPECT_EQ(hex(colors::skin_colors[k - 1]), hex(k <= 75 ? standard[k - 1] : tones[k - 76]));
  }
  // A set drops repeats, so a size of 80 means that all the entries differ.
  for (const auto& table : {colors::standard_colors, colors::skin_colors})
    EXPECT_EQ(std::set<uint32_t>(table.begin(), table.end()).size(), 80u);
}

// What one row of the palette table must hold. Holder, palette and pager are each spelled out
// because one cannot be derived from another: frame 30 pairs the holder bag_color01_menu with the
// palette necklace_color01_opt.
struct Expected {
  int frame;
  const char *holder, *palette, *pager, *prefix, *first_target;
  // How many layers the palette tints. Only the first is named here; the next test accounts for
  // the rest.
  size_t targets;
};

// clang-format off
const Expected kExpected[] = {
  {1, "bang_color_menu", "bang_color_opt", "bang_color_arrow_btns_mc", "haircolor", "scenario.doll.hairs.hair_color", 3},
  {2, "bang_hl_color_menu", "bang_hl_color_opt", "bang_hl_color_arrow_btns_mc", "haircolor", "scenario.doll.hairs.hair_hl", 2},
  {3, "bang_stripes_color_menu", "bang_stripes_color_opt", "bang_stripes__color_arrow_btns_mc", "haircolor", "scenario.doll.hairs.hair_stripes", 2},
  {4, "eyes_color_menu", "eyes_color_opt", "eyes02_color_arrow_btns_mc", "color_switch", "scenario.doll.eyes.eyes_color", 1},
  {7, "skintone_color_menu", "skintone_color_opt", "eyes_color_arrow_btns_mc", "color_switch", "scenario.doll.body.body_color", 2},
  {8, "tops_color01_menu", "tops_color01_opt", "tops_color_arrow_btns_mc", "color_switch", "scenario.doll.tops.tops_color01", 1},
  {9, "tops_color02_menu", "tops_color02_opt", "tops_color02_arrow_btns_mc", "color_switch", "scenario.doll.tops.tops_color02", 1},
  {10, "bottoms_color01_menu", "bottoms_color01_opt", "bottoms_color_arrow_btns_mc", "color_switch", "scenario.doll.bottoms.bottoms_color01", 1},
  {11, "bottoms_color02_menu", "bottoms_color02_opt", "bottoms_color02_arrow_btns_mc", "color_switch", "scenario.doll.bottoms.bottoms_color02", 1},
  {12, "skirt_color01_menu", "skirt_color01_opt", "skirt_color_arrow_btns_mc", "color_switch", "scenario.doll.skirt.skirt_color01", 1},
  {13, "skirt_color02_menu", "skirt_color02_opt", "skirt_color02_arrow_btns_mc", "color_switch", "scenario.doll.skirt.skirt_color02", 1},
  {14, "shoes_color01_menu", "shoes_color01_opt", "shoes_color_arrow_btns_mc", "color_switch", "scenario.doll.shoes.shoes_color01", 1},
  {15, "shoes_color02_menu", "shoes_color02_opt", "shoes_color02_arrow_btns_mc", "color_switch", "scenario.doll.shoes.shoes_color02", 1},
  {16, "socks_color01_menu", "socks_color01_opt", "socks_color_arrow_btns_mc", "color_switch", "scenario.doll.socks.socks_color01", 1},
  {17, "socks_color02_menu", "socks_color02_opt", "socks_color02_arrow_btns_mc", "color_switch", "scenario.doll.socks.socks_color02", 1},
  {18, "gloves_color01_menu", "gloves_color01_opt", "gloves_color01_arrow_btns_mc", "color_switch", "scenario.doll.gloves_front.gloves_front_color01", 2},
  {19, "gloves_color02_menu", "gloves_color002_opt", "gloves_color002_arrow_btns_mc", "color_switch", "scenario.doll.gloves_front.gloves_front_color02", 2},
  {20, "glasses_color01_menu", "glasses_color01_opt", "glasses_color01_arrow_btns_mc", "color_switch", "scenario.doll.glasses_front.glasses_front_color01", 2},
  {21, "glasses_color02_menu", "glasses_color02_opt", "glasses_color02_arrow_btns_mc", "color_switch", "scenario.doll.glasses_front.glasses_front_color02", 2},
  {22, "hat_color01_menu", "hat_color01_opt", "hat_color_arrow_btns_mc", "color_switch", "scenario.doll.hat.hat_color01", 1},
  {23, "hat_color02_menu", "hat_color02_opt", "hat_color02_arrow_btns_mc", "color_switch", "scenario.doll.hat.hat_color02", 1},
  {24, "ribbon_color01_menu", "bow_color01_opt", "bow_color01_arrow_btns_mc", "color_switch", "scenario.doll.ribbon.ribbon_color01", 1},
  {25, "ribbon_color02_menu", "bow_color02_opt", "bow_color02_arrow_btns_mc", "color_switch", "scenario.doll.ribbon.ribbon_color02", 1},
  {26, "masks_color01_menu", "tiara_color01_opt", "tiara_color_arrow_btns_mc", "color_switch", "scenario.doll.masks.masks_color01", 1},
  {27, "masks_color02_menu", "tiara_color02_opt", "tiara_color02_arrow_btns_mc", "color_switch", "scenario.doll.masks.masks_color02", 1},
  {28, "wings_color01_menu", "wings_color01_opt", "wings_color01_arrow_btns_mc", "color_switch", "scenario.doll.wings.wings_color01", 1},
  {29, "wings_color02_menu", "wings_color02_opt", "wings_color02_arrow_btns_mc", "color_switch", "scenario.doll.wings.wings_color02", 1},
  {30, "bag_color01_menu", "necklace_color01_opt", "necklace_color_arrow_btns_mc", "color_switch", "scenario.doll.bag.bag_color01", 1},
  {31, "bag_color02_menu", "necklace_color02_opt", "necklace_color02_arrow_btns_mc", "color_switch", "scenario.doll.bag.bag_color02", 1},
  {32, "gem_color01_menu", "earring_color01_opt", "earring_color_arrow_btns_mc", "color_switch", "scenario.doll.gem.gem_color01", 3},
  {33, "gem_color02_menu", "earring_color02_opt", "earring_color02_arrow_btns_mc", "color_switch", "scenario.doll.gem.gem_color02", 3},
  {34, "weapon_color01_menu", "weapon_color01_opt", "weapon_color01_arrow_btns_mc", "color_switch", "scenario.doll.weapon.weapon_color01", 1},
  {35, "weapon_color02_menu", "weapon_color02_opt", "weapon_color02_arrow_btns_mc", "color_switch", "scenario.doll.weapon.weapon_color02", 1},
  {36, "bg_color_menu", "bg_color_opt", "bg_color_arrow_btns_mc", "color_switch", "scenario.bg02.bg02_color", 1},
};
// clang-format on

TEST(PaletteTable, NamesFramesAndTargetsAsTheCategoriesGiveThem) {
  // Rows are matched by position, so the order of the table is checked too. A frame is not its
  // index plus one throughout: frames 5 and 6 have no palette, so index 3 is frame 4 and index 4
  // is frame 7.
  const auto rows = palette_table();
  // Stops here on a mismatch, because the loop reads kExpected at every index that the table has.
  ASSERT_EQ(rows.size(), std::size(kExpected));
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    const auto& e = kExpected[i];
    SCOPED_TRACE(e.holder);
    EXPECT_EQ(r.frame, e.frame);
    EXPECT_EQ(r.holder, e.holder);
    EXPECT_EQ(r.palette_class, e.palette);
    EXPECT_EQ(r.pager_class, e.pager);
    EXPECT_EQ(r.handler_prefix, e.prefix);
    // Every expected count is at least 1, so once this holds, front() below has an element to
    // return. A failure ends the whole test, leaving the later rows unchecked.
    ASSERT_EQ(r.tint_targets.size(), e.targets);
    EXPECT_EQ(r.tint_targets.front(), e.first_target);
    // Comparing two truth values checks both directions: the skin tone palette uses the skin
    // table, and no other palette does.
    EXPECT_EQ(r.table == colors::ColorTable::kSkin, r.holder == "skintone_color_menu");
    EXPECT_EQ(r.opening_page, r.holder == "skintone_color_menu" ? 16 : 1);
    // Frames 1 to 4, 7 and 36 have a single layer. From 8 to 35 the frames come in pairs, the even
    // one first: 8 is kFirst and 9 is kSecond. Frame 36 is even as well, so it must be caught
    // before the parity test.
    const auto want_layer = e.frame < 8 || e.frame == 36 ? colors::Layer::kOnly
                            : e.frame % 2 == 0           ? colors::Layer::kFirst
                                                         : colors::Layer::kSecond;
    EXPECT_EQ(r.layer, want_layer);
  }
}

// Every tintable layer of the figure and the stage belongs to exactly one palette, in the order
// that each palette's category lists it.
TEST(PaletteTable, TheTargetsAreTheTintableLayersEachOnce) {
  // Gathers the targets of all palettes without dropping repeats, so a layer claimed by two
  // palettes stays visible as an extra element.
  std::vector<std::string> all;
  for (const auto& r : palette_table()) all.insert(all.end(), r.tint_targets.begin(), r.tint_targets.end());
  std::vector<std::string> layers(scene::kTintableLayers.begin(), scene::kTintableLayers.end());
  // Sorting both lists leaves the order out of the comparison but still counts each name: a layer
  // that is missing, unknown or listed twice makes them differ.
  std::sort(all.begin(), all.end());
  std::sort(layers.begin(), layers.end());
  EXPECT_EQ(all, layers);
  const auto rows = palette_table();
  // Looks a palette up by its holder and returns a copy of its row. The holder must be in the
  // table, as the search result is dereferenced directly.
  auto row = [&](const std::string& holder) {
    return *std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.holder == holder; });
  };
  using V = std::vector<std::string>;
  // The sorted comparison cannot see which palette owns a layer or in what order, so a few
  // palettes with several targets are compared as they stand. The eyebrows are listed under the
  // hair colour, which is why they change with it.
  EXPECT_EQ(row("bang_color_menu").tint_targets,
            (V{"scenario.doll.hairs.hair_color", "scenario.doll.bangs.bang_color",
               "scenario.doll.eyebrows.eyebrows_color"}));
  EXPECT_EQ(row("skintone_color_menu").tint_targets,
            (V{"scenario.doll.body.body_color", "scenario.doll.head.head_color"}));
  // The second gem palette must name the color02 layer in all three places; a color01 slipped in
  // here would tint the wrong half of the pair.
  EXPECT_EQ(row("gem_color02_menu").tint_targets,
            (V{"scenario.doll.gem.gem_color02", "scenario.doll.gem_nose.gem_nose_color02",
               "scenario.doll.gem_forehead.gem_forehead_color02"}));
  EXPECT_EQ(row("glasses_color01_menu").tint_targets, (V{"scenario.doll.glasses_front.glasses_front_color01",
                                                         "scenario.doll.glasses_back.glasses_back_color01"}));
}

}  // namespace
