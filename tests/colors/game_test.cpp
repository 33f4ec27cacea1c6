// Every palette in the whole game, reached as the player reaches it: the category bar with its
// page arrows, the highlights panel's stripes toggle, the colour-layer switches and the zoom.
#include <gtest/gtest.h>

#include <string>

#include "colors/palette_table.h"
#include "scene/figure_parts.h"
#include "tests/colors/color_menu.h"
#include "tests/support/harness.h"

namespace {

using colors_test::hex;
using testing_support::Harness;

// The path from the app_root of a clip in the tree.
std::string path_of(const scene::Clip& c) {
  const std::string p = c.path();
  return p.substr(p.find('.') + 1);
}

void press_category(Harness& h, const std::string& button) {
  for (int i = 0; i < 5 && !h.find("icons_menu." + button); ++i)
    for (const char* arrow : {"icon_btn_02", "icon_btn_04", "icon_btn_06", "icon_btn_10", "icon_btn_12"})
      if (h.find(std::string("icons_menu.") + arrow)) {
        h.press(std::string("icons_menu.") + arrow);
        break;
      }
  h.press("icons_menu." + button);
}

// Pages the row's palette forward to page 3 with its own arrow and presses swatch 12 there.
void press_swatch_12(Harness& h, const colors::PaletteRow& row) {
  scene::Clip* pager = colors_test::find_class(h.clip("all_colors_menu"), row.pager_class);
  ASSERT_NE(pager, nullptr) << row.pager_class;
  const std::string forward = path_of(*pager) + ".opt_btn_02";
  for (int i = 0; i < colors::kPageCount && h.clip(colors::palette_path(row)).current_frame() != 3; ++i)
    h.press(forward);
  h.press(colors::palette_path(row) + ".color12");
}

TEST(WholeGame, EveryPaletteTintsItsTargetsThroughTheBarSwitchesAndZoom) {
  Harness h;
  h.to_stage();
  for (const auto& c : colors_test::kCategories) {
    SCOPED_TRACE(c.button);
    press_category(h, c.button);
    ASSERT_EQ(h.clip("all_colors_menu").current_frame(), c.frame);
    const auto& first = colors_test::row_on(c.frame);
    press_swatch_12(h, first);
    if (c.frame == 2) {
      h.press(std::string("options_menu.") + c.panel + ".opt02");
      press_swatch_12(h, colors_test::row_on(3));
    } else if (first.layer == colors::Layer::kFirst) {
      scene::Clip* sw = colors_test::find_class(h.clip("all_colors_menu"), "color01_switch_mc");
      ASSERT_NE(sw, nullptr);
      h.press(path_of(*sw) + ".color01_btn");
      ASSERT_EQ(h.clip("all_colors_menu").current_frame(), c.frame + 1);
      press_swatch_12(h, colors_test::row_on(c.frame + 1));
    }
    EXPECT_TRUE(h.last_routed()) << "pressed where the player presses";
  }
  h.click("half_body_btn");
  for (auto layer : scene::kTintableLayers)
    EXPECT_EQ(hex(h.clip(layer).color().tint().value_or(0xFFFFFFFF)), "994C00") << layer;
  h.click("full_body_btn");
  EXPECT_EQ(h.clip("scenario.doll").pose().scale_x, 1);
}

}  // namespace
