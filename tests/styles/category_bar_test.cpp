// The category bar: its pages and wrapping arrows, and what each category button shows.
#include <map>
#include <tuple>

#include "tests/styles/stage.h"

namespace styles_test {
namespace {

using Bar = Stage;

TEST_F(Bar, StartsOnPageOneWithItsOwnButtons) {
  EXPECT_EQ(at("icons_menu").current_frame(), 1);
  EXPECT_FALSE(at("icons_menu").playing());
  for (const auto& c : kCategories)
    EXPECT_EQ(h.find(std::string("icons_menu.") + c.button) != nullptr, c.bar_page == 1) << c.button;
}

TEST_F(Bar, EveryArrowShowsItsPageAndTheBarWrapsBothWays) {
  struct Case {
    int page;
    const char* arrow;
    int shows;
  };
  const Case cases[] = {
      {1, "icon_btn_01", 5}, {1, "icon_btn_02", 2}, {2, "icon_btn_03", 1}, {2, "icon_btn_04", 3},
      {3, "icon_btn_05", 2}, {3, "icon_btn_06", 4}, {4, "icon_btn_09", 3}, {4, "icon_btn_10", 5},
      {5, "icon_btn_11", 4}, {5, "icon_btn_12", 1},
  };
  for (const auto& c : cases) {
    bar_to(c.page);
    h.press(std::string("icons_menu.") + c.arrow);
    EXPECT_EQ(at("icons_menu").current_frame(), c.shows) << c.arrow << " on page " << c.page;
    EXPECT_FALSE(at("icons_menu").playing());
  }
}

// Everything the figure and the stage show: own flag, frame and colour settings of every clip.
using Looks = std::map<std::string, std::tuple<bool, int, scene::ColorSettings>>;
void collect(const scene::Clip& c, const std::string& path, Looks& out) {
  out[path] = {c.visible(), c.current_frame(), c.color()};
  for (const auto& child : c.children())
    if (!child->name().empty()) collect(*child, path + "." + child->name(), out);
}

TEST_F(Bar, EveryCategoryShowsItsPanelAndFirstColourFrameAndTouchesNothingElse) {
  tint_everything();
  Looks before;
  collect(at("scenario"), "scenario", before);
  for (const auto& c : kCategories) {
    open(c);
    EXPECT_EQ(at("options_menu").current_frame(), c.options_frame) << c.button;
    EXPECT_EQ(at("all_colors_menu").current_frame(), c.colours_frame) << c.button;
    EXPECT_EQ(panel().current_frame(), 1) << c.button;
    EXPECT_EQ(at("icons_menu").current_frame(), c.bar_page) << "a category press moved the bar";
  }
  Looks after;
  collect(at("scenario"), "scenario", after);
  EXPECT_EQ(before, after);
}

TEST_F(Bar, GlassesButtonIsAPlainClipThatAnswersAPress) {
  bar_to(4);
  const scene::Clip& glasses = at("icons_menu.glasses_bt");
  EXPECT_EQ(glasses.drawing(), nullptr) << "glasses_bt should be a clip holding its icon";
  EXPECT_NE(glasses.clip_class(), nullptr);
  h.press("icons_menu.glasses_bt");
  EXPECT_TRUE(h.last_routed());
  EXPECT_EQ(at("options_menu").current_frame(), 13);
  EXPECT_EQ(at("all_colors_menu").current_frame(), 20);
}

// Pressed again, a category's button leaves its panel and its palette on their pages, but brings
// `all_colors_menu` back from the second layer's palette to the first's, opened afresh.
TEST_F(Bar, ItsOwnButtonAgainLeavesPagesUnlessTheSecondLayerShows) {
  const std::string palette = "all_colors_menu.tops_color01_menu.color_menu";
  open("tops_options");
  panel_to(3);
  at(palette).show_frame(4);
  open("tops_options");
  EXPECT_EQ(panel().current_frame(), 3);
  EXPECT_EQ(at(palette).current_frame(), 4);
  at("all_colors_menu").show_frame(9);
  open("tops_options");
  EXPECT_EQ(at("all_colors_menu").current_frame(), 8);
  EXPECT_EQ(at(palette).current_frame(), 1);
  EXPECT_EQ(panel().current_frame(), 3);
}

}  // namespace
}  // namespace styles_test
