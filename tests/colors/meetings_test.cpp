// Where the palettes meet the buttons of the stage: reset clears every tint a palette sets and
// leaves the palette on screen on its page; shuffle restyles and shows, and keeps every tint.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/install.h"
#include "colors/palette_table.h"
#include "tests/colors/color_menu.h"

namespace {

using colors_test::ColorMenu;
using colors_test::hex;
using colors_test::Neighbours;

Neighbours stage_buttons() {
  return {[](scene::Catalog& c, app::Shell& s) {
            app::install_reset(c);
            app::install_shuffle(c, s);
          },
          {"reset_bt_mc", "shuffle_btn_mc"}};
}

// Opens a row's palette afresh, pages it to `page` and presses the swatch in that slot.
void tint(const ColorMenu& m, const colors::PaletteRow& row, int page, int slot) {
  m.open(row, page);
  m.press_swatch(row, 5 * page - 4 + slot);
}

TEST(Meetings, ResetClearsEveryPaletteTintAndLeavesThePaletteOnItsPage) {
  ColorMenu m(stage_buttons());
  for (const auto& row : colors::palette_table()) {
    SCOPED_TRACE(row.holder);
    tint(m, row, 9, 2);
    for (const auto& t : row.tint_targets) ASSERT_TRUE(m.clip(t).color().tint().has_value()) << t;
    m.press("reset_bt_mc.reset_btn");
    for (const auto& t : row.tint_targets) EXPECT_TRUE(m.clip(t).color().is_identity()) << t;
    EXPECT_EQ(m.menu().current_frame(), row.frame);
    EXPECT_EQ(m.page(row), 9);
    m.press_swatch(row, 43);
    for (const auto& t : row.tint_targets)
      EXPECT_EQ(hex(m.clip(t).color().tint().value_or(0xFFFFFFFF)), hex(colors::entries(row.table)[42])) << t;
  }
}

TEST(Meetings, ShuffleKeepsEveryTintAndThePaletteOnItsPage) {
  ColorMenu m(stage_buttons());
  std::map<std::string, uint32_t> chosen;
  int slot = 0;
  for (const auto& row : colors::palette_table()) {
    const int page = 1 + (slot * 7) % colors::kPageCount;
    tint(m, row, page, slot % colors::kSwatchesPerPage);
    const uint32_t rgb = colors::entries(row.table)[5 * page - 4 + slot % colors::kSwatchesPerPage - 1];
    for (const auto& t : row.tint_targets) chosen[t] = rgb;
    ++slot;
  }
  const auto& last = colors::palette_table().back();
  const int page = m.page(last);
  for (int i = 0; i < 3; ++i) m.press("shuffle_btn_mc.shuffle_btn");
  for (const auto& [layer, rgb] : chosen)
    EXPECT_EQ(hex(m.clip(layer).color().tint().value_or(0xFFFFFFFF)), hex(rgb)) << layer;
  EXPECT_EQ(m.menu().current_frame(), last.frame);
  EXPECT_EQ(m.page(last), page);
}

}  // namespace
