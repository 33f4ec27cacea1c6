// The 34 palettes over the real art: swatches, pages, opening pages, the colour-layer switches
// and tints that outlast what happens to their layers. Each test walks every row of the palette
// table, so a fault in one palette's art or row shows under its holder's name.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "colors/palette_table.h"
#include "scene/figure_parts.h"
#include "tests/colors/color_menu.h"

namespace {

using colors::PaletteRow;
using colors_test::ColorMenu;
using colors_test::hex;
using colors_test::kNoPalette;
using scene::Clip;
using scene::ColorSettings;

// Copies the settings by layer path, so the result still holds the old state after later presses.
std::map<std::string, ColorSettings> tints(const ColorMenu& m) {
  std::map<std::string, ColorSettings> out;
  for (auto path : scene::kTintableLayers) out[std::string(path)] = m.clip(path).color();
  return out;
}

// Gives every target alpha settings of its own and a leftover tint, so that a press that reads
// the wrong layer, or keeps a target's own settings, shows.
ColorSettings mark_targets(const ColorMenu& m, const PaletteRow& row) {
  // The values differ by target: the first gets tint 010203, multiplier 0.5 and offset 3, the
  // second 020406, 0.625 and -1.
  for (size_t i = 0; i < row.tint_targets.size(); ++i) {
    ColorSettings s;
    s.set_tint(0x010203 * (i + 1));
    s.alpha_mul = 0.5 + 0.125 * double(i);
    s.alpha_off = -4.0 * double(i) + 3;
    m.clip(row.tint_targets[i]).set_color(s);
  }
  // Read back from the clip, this is the state whose alpha settings the next press should spread
  // to the row's targets.
  return m.clip(row.tint_targets.front()).color();
}

// The name a swatch's press handler should have: the row's prefix and the digits left once the
// five letters of "color" are cut, so "color06" adds "06".
std::string handler(const PaletteRow& row, int k) {
  return row.handler_prefix + colors::swatch_name(k).substr(5);
}

// Walks the swatches in order, marking the targets before each press and comparing the tintable
// layers before and after it.
TEST(Swatches, EveryEntryReachesEveryTargetWithTheFirstTargetsAlpha) {
  ColorMenu m;
  for (const auto& row : colors::palette_table()) {
    SCOPED_TRACE(row.holder);
    m.open(row, 1);
    const auto& table = colors::entries(row.table);
    for (int k = 1; k <= colors::kSwatchCount; ++k) {
      SCOPED_TRACE("swatch " + std::to_string(k));
      // Moves on at the first swatch of a new page, 6, 11, 16 and so on; swatch 1 is excluded
      // because page 1 is already open.
      if (k > 1 && k % colors::kSwatchesPerPage == 1) m.press_arrow(row, true);
      // Marked again for each swatch, since the previous press left the targets with equal alpha
      // settings. The snapshot must follow the marking to include it.
      const ColorSettings first = mark_targets(m, row);
      const auto before = tints(m);
      m.press_swatch(row, k);
      ColorSettings want = first;
      want.set_tint(table[k - 1]);
      auto after = tints(m);
      for (const auto& t : row.tint_targets) {
        EXPECT_EQ(hex(after[t].tint().value_or(0xFFFFFFFF)), hex(table[k - 1])) << t;
        EXPECT_EQ(after[t], want) << t << " takes the first target's alpha settings";
        // Removing the checked targets leaves only layers outside the row, which must equal their
        // earlier state.
        after.erase(t);
      }
      for (const auto& [layer, settings] : after)
        EXPECT_EQ(settings, before.at(layer)) << layer << " untouched";
      EXPECT_EQ(m.menu().current_frame(), row.frame);
      // Rounds up to the page: swatch 5 gives 1, swatch 6 gives 2 and swatch 80 gives 16.
      EXPECT_EQ(m.page(row), (k + 4) / 5);
    }
  }
}

TEST(Swatches, ASecondPressReplacesTheColourAndBlackIsATint) {
  ColorMenu m;
  for (const auto& row : colors::palette_table()) {
    SCOPED_TRACE(row.holder);
    m.open(row, 1);
    // Starts from plain settings, because the comparison below is with a ColorSettings that has
    // nothing but a black tint.
    for (const auto& t : row.tint_targets) m.clip(t).clear_color();
    m.press_swatch(row, 3);
    // Swatch 1 is black in the palettes. Pressing it over another colour and then over itself
    // shows that tints replace each other and do not add up.
    m.press_swatch(row, 1);
    m.press_swatch(row, 1);
    for (const auto& t : row.tint_targets) {
      ColorSettings black;
      black.set_tint(0x000000);
      EXPECT_EQ(m.clip(t).color(), black) << t;
      // A black tint has the value zero and still must not pass for no tint.
      EXPECT_FALSE(m.clip(t).color().is_identity()) << t;
    }
  }
}

TEST(Paging, WrapsBothWaysAndSixteenPressesComeBack) {
  ColorMenu m;
  for (const auto& row : colors::palette_table()) {
    SCOPED_TRACE(row.holder);
    m.open(row, 1);
    const auto before = tints(m);
    Clip* pager = m.on_menu(row.pager_class);
    ASSERT_NE(pager, nullptr);
    // Comparing the whole list, not just looking for the name, also catches a handler attached
    // twice.
    EXPECT_EQ(pager->at("opt_btn_01").handler_names(scene::Event::kPress),
              std::vector<std::string>{"optbtn_01"});
    EXPECT_EQ(pager->at("opt_btn_02").handler_names(scene::Event::kPress),
              std::vector<std::string>{"optbtn_02"});
    struct Step {
      bool forward;
      int page;
    };
    // From page 1 the steps cross the wrap in both directions and return to pages already visited,
    // where a second wiring would show.
    for (const Step s : {Step{false, 16}, Step{true, 1}, Step{true, 2}, Step{false, 1}, Step{false, 16},
                         Step{false, 15}, Step{true, 16}}) {
      m.press_arrow(row, s.forward);
      EXPECT_EQ(m.page(row), s.page);
      // The page entered makes its own five swatches answer, and only those stand.
      for (int k = 1; k <= colors::kSwatchCount; ++k) {
        // Swatches of other pages are absent from the tree, not merely hidden, so find gives
        // nullptr for them.
        Clip* swatch = m.palette(row)->find(colors::swatch_name(k));
        const bool on_page = (k + 4) / 5 == s.page;
        EXPECT_EQ(swatch != nullptr, on_page) << k;
        if (swatch) {
          EXPECT_EQ(swatch->handler_names(scene::Event::kPress), std::vector{handler(row, k)})
              << "wired once";
        }
      }
    }
    // Starting in the middle puts the wrap inside the run of sixteen presses rather than at its
    // end.
    m.open(row, 7);
    for (bool forward : {true, false}) {
      std::map<int, int> seen;
      for (int i = 0; i < 16; ++i) {
        m.press_arrow(row, forward);
        ++seen[m.page(row)];
      }
      EXPECT_EQ(m.page(row), 7);
      // Sixteen presses with sixteen distinct pages leave no room for a repeat or a skipped page.
      EXPECT_EQ(seen.size(), 16u) << "every page once on the way";
    }
    EXPECT_EQ(tints(m), before) << "an arrow tints nothing";
    EXPECT_EQ(m.menu().current_frame(), row.frame);
  }
}

TEST(OpeningPage, MadeAfreshWhenTheFrameComesBackKeptWhenShownAgain) {
  ColorMenu m;
  EXPECT_EQ(m.menu().current_frame(), 1);
  EXPECT_EQ(m.page(colors::palette_table().front()), 1) << "the hair colour palette before any move";
  for (const auto& row : colors::palette_table()) {
    SCOPED_TRACE(row.holder);
    // Leaving for a frame without a palette removes the clip, so the next show has to make it
    // again.
    m.show(kNoPalette);
    EXPECT_EQ(m.palette(row), nullptr);
    m.show(row.frame);
    ASSERT_EQ(m.page(row), row.opening_page);
    for (int k = 5 * row.opening_page - 4; k <= 5 * row.opening_page; ++k)
      EXPECT_TRUE(m.palette(row)->at(colors::swatch_name(k)).listens(scene::Event::kPress)) << k;
    // Two pages on, the palette stands away from its opening page, so a palette made afresh can be
    // told from one that was kept.
    m.press_arrow(row, true);
    m.press_arrow(row, true);
    const int paged = m.page(row);
    const Clip* shown = m.palette(row);
    m.show(row.frame);
    // Compares clip addresses: the same object must still be there, not an equal one in its place.
    EXPECT_EQ(m.palette(row), shown) << "showing the frame shown makes nothing again";
    EXPECT_EQ(m.page(row), paged);
    // Goes by way of another palette's frame this time, where the check above used a frame without
    // one.
    m.show(row.frame == 1 ? 2 : 1);
    m.show(row.frame);
    EXPECT_EQ(m.page(row), row.opening_page);
  }
}

TEST(Switches, StepBetweenTheTwoFramesOfEveryTwoLayerCategory) {
  ColorMenu m;
  const auto rows = colors::palette_table();
  // Walks by index because a first-layer row is checked together with the row after it.
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    SCOPED_TRACE(row.holder);
    m.open(row);
    // A row of neither layer leaves both false, so its frame must show no switch at all.
    const bool first = row.layer == colors::Layer::kFirst, second = row.layer == colors::Layer::kSecond;
    EXPECT_EQ(m.on_menu("color01_switch_mc") != nullptr, first);
    EXPECT_EQ(m.on_menu("color02_switch_mc") != nullptr, second);
    for (const auto& [cls, button, name] : {std::tuple{"color01_switch_mc", "color01_btn", "color01_btn00"},
                                            std::tuple{"color02_switch_mc", "color02_btn", "color02_btn00"}})
      if (Clip* sw = m.on_menu(cls)) {
        EXPECT_EQ(sw->at(button).handler_names(scene::Event::kPress), std::vector<std::string>{name});
      }
    // The round trip starts from first-layer rows; for the others, the switches present and their
    // handlers are all there is to check.
    if (!first) continue;
    // Relies on the table listing a category's second layer directly after its first, on the next
    // frame of the menu.
    const auto& next = rows[i + 1];
    ASSERT_EQ(next.frame, row.frame + 1);
    // Four presses take the palette from page 1 to page 5, so the later check for page 1 proves
    // that it was made anew.
    for (int step = 0; step < 4; ++step) m.press_arrow(row, true);
    const auto before = tints(m);
    m.press_switch("color01_switch_mc");
    EXPECT_EQ(m.menu().current_frame(), next.frame);
    EXPECT_EQ(m.page(next), 1);
    EXPECT_EQ(m.palette(row), nullptr);
    m.press_arrow(next, true);
    m.press_switch("color02_switch_mc");
    EXPECT_EQ(m.menu().current_frame(), row.frame);
    EXPECT_EQ(m.page(row), 1) << "the first palette opens afresh, not on the page it showed";
    EXPECT_EQ(tints(m), before);
  }
  // The two frames of the menu that have no palette row.
  for (int frame : {5, 6}) {
    m.show(frame);
    for (const auto& c : m.menu().children())
      EXPECT_EQ(c->clip_class(), nullptr)
          << "frame " << frame << " shows a note, no palette, pager or switch";
  }
}

// A palette looks neither at its targets' visibility nor at their style, and the tint stays on
// the layer whatever the menu shows next.
TEST(Tints, StayOnHiddenRestyledAndScaledLayersAcrossMenuFrames) {
  ColorMenu m;
  for (const auto& row : colors::palette_table()) {
    SCOPED_TRACE(row.holder);
    m.open(row, 12);
    for (const auto& t : row.tint_targets) {
      // The layers are hidden and moved to frame 2 before the press, so a swatch that showed or
      // restyled its target would be noticed.
      m.clip(t).set_visible(false);
      m.clip(t).show_frame(2);
    }
    // Page 12 holds swatches 56 to 60; swatch 59 is entry 58 of the table, which counts from zero.
    m.press_swatch(row, 59);
    const uint32_t want = colors::entries(row.table)[58];
    // Any other frame will do; 36 is swapped for 1 when the row itself is on 36.
    m.show(row.frame == 36 ? 1 : 36);
    m.clip("scenario.doll").set_scale(2, 2);
    for (const auto& t : row.tint_targets) {
      Clip& layer = m.clip(t);
      EXPECT_FALSE(layer.visible()) << t << ": a swatch never shows a layer";
      // A layer with a single frame stays on 1 when asked for frame 2.
      EXPECT_EQ(layer.current_frame(), layer.frame_count() >= 2 ? 2 : 1) << t << ": nor restyles it";
      // Puts the layer back for later rows. The tint is read only afterwards, so it must also
      // outlast this restyling and showing.
      layer.show_frame(1);
      layer.set_visible(true);
      EXPECT_EQ(hex(layer.color().tint().value_or(0xFFFFFFFF)), hex(want)) << t;
    }
    m.clip("scenario.doll").set_scale(1, 1);
  }
}

}  // namespace
