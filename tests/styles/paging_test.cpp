// The pages of every style panel: which page each arrow shows, the panels without arrows, and a
// panel's page across category presses.
#include <memory>

#include "tests/styles/stage.h"

namespace styles_test {
namespace {

using Paging = Stage;

// Back from page 1 shows the last page, forward from the last shows page 1, every other arrow
// moves one page; on a two-page panel both arrows of a page show the other page. The brows'
// last forward arrow wraps to page 1 like every other panel's.
TEST_F(Paging, EveryArrowOfEveryPanelShowsItsPage) {
  for (const auto& c : kCategories) {
    if (c.pages == 1) continue;
    for (int page = 1; page <= c.pages; ++page)
      for (bool forward : {false, true}) {
        open(c);
        ASSERT_EQ(panel().current_frame(), 1) << c.panel;
        panel_to(page);
        arrow(forward);
        const int want = forward ? (page == c.pages ? 1 : page + 1) : (page == 1 ? c.pages : page - 1);
        EXPECT_EQ(panel().current_frame(), want)
            << c.panel << (forward ? " forward" : " back") << " arrow of page " << page;
        EXPECT_FALSE(panel().playing()) << c.panel;
        open(c.panel == std::string("tops_options") ? "socks_options" : "tops_options");
      }
  }
}

TEST_F(Paging, ForwardArrowsGoRoundTheRingOncePerPage) {
  for (const char* name : {"tops_options", "bang_options"}) {
    open(name);
    for (int i = 1; i <= open_->pages; ++i) arrow(true);
    EXPECT_EQ(panel().current_frame(), 1) << name;
    for (int i = 1; i <= open_->pages; ++i) {
      arrow(false);
      EXPECT_EQ(panel().current_frame(), open_->pages - i + 1) << name << " after " << i << " back presses";
    }
  }
}

TEST_F(Paging, EachPageHoldsItsOwnOptionsAndArrowsOnly) {
  for (const auto& c : kCategories) {
    open(c);
    for (int page = 1; page <= c.pages; ++page) {
      panel_to(page);
      for (int k = 1; k <= c.options; ++k)
        EXPECT_EQ(panel().child(numbered("opt", k)) != nullptr, (k + 2) / 3 == page)
            << c.panel << " opt " << k;
      for (int n = 1; n <= 2 * c.pages; ++n)
        EXPECT_EQ(panel().child(numbered("opt_btn_", n)) != nullptr, c.pages > 1 && (n + 1) / 2 == page)
            << c.panel << " arrow " << n << " on page " << page;
      ASSERT_NE(panel().child("trash_btn"), nullptr) << c.panel << " page " << page;
    }
  }
}

TEST_F(Paging, OptionsAndTheClearNeverTurnThePage) {
  open("lips_options");
  panel_to(4);
  option(11);
  clear();
  EXPECT_EQ(panel().current_frame(), 4);
}

TEST_F(Paging, APanelOpensAfreshOnPageOneWhenItsCategoryComesBack) {
  open("tops_options");
  option(20);
  ASSERT_EQ(panel().current_frame(), 7);
  std::weak_ptr<scene::Clip> first = panel().weak_from_this();
  open("bottoms_options");
  open("tops_options");
  EXPECT_TRUE(first.expired()) << "the old panel is dropped";
  EXPECT_EQ(panel().current_frame(), 1);
  EXPECT_EQ(at("scenario.doll.tops.tops_color01").current_frame(), 20) << "the figure keeps what it wears";
  EXPECT_TRUE(at("scenario.doll.tops.tops_color01").visible());
}

TEST_F(Paging, ItsOwnCategoryButtonLeavesThePanelOnItsPage) {
  open("tops_options");
  panel_to(5);
  std::weak_ptr<scene::Clip> shown = panel().weak_from_this();
  open("tops_options");
  EXPECT_EQ(&panel(), shown.lock().get()) << "the same panel";
  EXPECT_EQ(panel().current_frame(), 5);
}

// Page 1 binds `trash_btn`, which lasts across the pages, on each of its entries; the options of
// page 1 are made afresh on each. Either way a press runs its handler once.
TEST_F(Paging, HandlersRunOnceAfterAPageIsEnteredAgainAndAgain) {
  open("hair_hl_options");  // reached through the hair panel's pages below
  open("bang_options");
  const scene::Clip* trash = panel().child("trash_btn");
  for (int i = 0; i < 3; ++i) {
    arrow(true);
    arrow(false);
  }
  ASSERT_EQ(panel().child("trash_btn"), trash) << "one clear button across all pages";
  EXPECT_EQ(panel().child("trash_btn")->handler_names(scene::Event::kPress),
            std::vector<std::string>{"reset_trash"});
  EXPECT_EQ(panel().child("opt01")->handler_names(scene::Event::kPress), std::vector<std::string>{"opt001"});
  // The highlights toggle flips on each run: a second run would switch the highlights off again.
  for (const char* l : {"scenario.doll.hairs.hair_hl", "scenario.doll.bangs.bang_hl"})
    at(l).set_visible(false);
  open("hair_hl_options");
  option(1);
  EXPECT_TRUE(at("scenario.doll.hairs.hair_hl").visible());
}

TEST_F(Paging, HandlersCarryTheirButtonsNames) {
  open("tops_options");
  panel_to(4);
  EXPECT_EQ(panel().child("opt10")->handler_names(scene::Event::kPress), std::vector<std::string>{"opt0010"});
  EXPECT_EQ(panel().child("opt_btn_07")->handler_names(scene::Event::kPress),
            std::vector<std::string>{"optbtn_07"});
  EXPECT_EQ(panel().child("opt_btn_08")->handler_names(scene::Event::kPress),
            std::vector<std::string>{"optbtn_08"});
  open("hair_hl_options");
  EXPECT_EQ(panel().child("opt02")->handler_names(scene::Event::kPress), std::vector<std::string>{"opt002"});
}

}  // namespace
}  // namespace styles_test
