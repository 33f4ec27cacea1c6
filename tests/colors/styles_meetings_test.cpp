// Where the palettes meet the category bar and the style panels: a category button opens its
// first colour frame afresh or leaves it on its page, the highlights toggles show their two
// frames, options restyle without touching a tint and each clear button takes its category's
// colours off while the palette stays on its page.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/install.h"
#include "colors/palette_table.h"
#include "styles/install.h"
#include "tests/colors/color_menu.h"

namespace {

using colors_test::Category;
using colors_test::ColorMenu;
using colors_test::hex;
using colors_test::kCategories;
using colors_test::Neighbours;
using scene::Clip;

Neighbours bar_and_panels() {
  return {[](scene::Catalog& c, app::Shell&) {
            styles::install(c);
            app::install_category_bar(c);
          },
          {"icons_menu", "options_menu"}};
}

Clip* named(Clip& c, const std::string& name) {
  if (c.name() == name) return &c;
  for (const auto& k : c.children())
    if (Clip* f = named(*k, name)) return f;
  return nullptr;
}

// Pages the bar forward until the button shows, then presses it.
void press_category(const ColorMenu& m, const std::string& button) {
  Clip& bar = m.clip("icons_menu");
  for (int i = 0; i < 5 && !named(bar, button); ++i)
    for (const char* arrow : {"icon_btn_02", "icon_btn_04", "icon_btn_06", "icon_btn_10", "icon_btn_12"})
      if (Clip* a = named(bar, arrow)) {
        m.press(*a);
        break;
      }
  Clip* b = named(bar, button);
  if (!b) throw std::runtime_error("the bar shows no " + button);
  m.press(*b);
}

TEST(StyleMeetings, ACategoryButtonOpensItsPaletteAfreshOrLeavesItOnItsPage) {
  ColorMenu m(bar_and_panels());
  for (const auto& c : kCategories) {
    SCOPED_TRACE(c.button);
    const auto& row = colors_test::row_on(c.frame);
    press_category(m, c.button);
    EXPECT_EQ(m.menu().current_frame(), c.frame);
    EXPECT_EQ(m.page(row), row.opening_page);
    m.press_arrow(row, false);
    const int paged = m.page(row);
    press_category(m, c.button);
    EXPECT_EQ(m.page(row), paged) << "pressed again while its palette shows";
    if (row.layer == colors::Layer::kFirst) {
      m.press_switch("color01_switch_mc");
      press_category(m, c.button);
      EXPECT_EQ(m.menu().current_frame(), c.frame);
      EXPECT_EQ(m.page(row), 1) << "back from the second layer's frame";
    }
    for (const char* other : {"eyebrows_bt", "lips_bt"}) {
      press_category(m, other);
      EXPECT_EQ(m.palette(row), nullptr);
      for (const auto& kid : m.menu().children())
        EXPECT_EQ(kid->clip_class(), nullptr) << other << " shows no palette, pager or switch";
    }
  }
}

TEST(StyleMeetings, TheHighlightTogglesShowTheirPalettesAndKeepAPaletteShownOnItsPage) {
  ColorMenu m(bar_and_panels());
  press_category(m, "hairs_hl_bt");
  Clip* panel = colors_test::find_class(m.clip("options_menu"), "hair_hl_options");
  ASSERT_NE(panel, nullptr);
  const auto& hl = colors_test::row_on(2);
  const auto& stripes = colors_test::row_on(3);
  for (int i = 0; i < 4; ++i) m.press_arrow(hl, true);
  m.press(panel->at("opt01"));
  EXPECT_EQ(m.menu().current_frame(), 2);
  EXPECT_EQ(m.page(hl), 5);
  m.press(panel->at("opt02"));
  EXPECT_EQ(m.menu().current_frame(), 3);
  EXPECT_EQ(m.page(stripes), 1);
  m.press_arrow(stripes, false);
  m.press(panel->at("opt02"));
  EXPECT_EQ(m.page(stripes), 16);
  m.press(panel->at("opt01"));
  EXPECT_EQ(m.page(hl), 1);
}

// Every palette is tinted, then for each category an option restyles without touching a tint
// and the clear button takes off exactly what it owns (the eyebrows', nothing: they wear the
// hair's colour), leaving the palette on its page.
TEST(StyleMeetings, OptionsKeepTintsAndClearButtonsTakeTheirCategorysOff) {
  ColorMenu m(bar_and_panels());
  std::vector<Category> categories(std::begin(kCategories), std::end(kCategories));
  categories.push_back({"eyebrows_bt", colors_test::kNoPalette, "eyebrows_options"});
  for (const auto& c : categories) {
    SCOPED_TRACE(c.button);
    press_category(m, c.button);
    for (const auto& r : colors::palette_table())
      for (const auto& t : r.tint_targets) {
        scene::ColorSettings s;
        s.set_tint(0x336699);
        m.clip(t).set_color(s);
      }
    Clip* panel = colors_test::find_class(m.clip("options_menu"), c.panel);
    ASSERT_NE(panel, nullptr);
    if (Clip* opt = panel->find("opt02"); opt && c.frame != 2) {
      m.press(*opt);
      for (const auto& r : colors::palette_table())
        for (const auto& t : r.tint_targets)
          EXPECT_EQ(hex(m.clip(t).color().tint().value_or(0)), "336699") << t;
    }
    if (c.frame != colors_test::kNoPalette) {
      const auto& row = colors_test::row_on(c.frame);
      m.press_arrow(row, true);
      const int page = m.page(row);
      m.press(panel->at("trash_btn"));
      EXPECT_EQ(m.page(row), page);
    } else {
      m.press(panel->at("trash_btn"));
    }
    std::vector<std::string> cleared;
    for (const auto& r : colors::palette_table())
      if (r.frame == c.frame || (r.frame == c.frame + 1 && r.layer == colors::Layer::kSecond) ||
          (c.frame == 2 && r.frame == 3))
        cleared.insert(cleared.end(), r.tint_targets.begin(), r.tint_targets.end());
    for (const auto& r : colors::palette_table())
      for (const auto& t : r.tint_targets) {
        const bool off = std::find(cleared.begin(), cleared.end(), t) != cleared.end();
        EXPECT_EQ(m.clip(t).color().is_identity(), off) << t;
      }
  }
}

}  // namespace
