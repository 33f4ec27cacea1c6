// The panels with rules of their own: the underwear under the garments, the highlight toggles,
// the two alternative glasses, the gems that add up and the two backgrounds.
#include <algorithm>

#include "tests/styles/stage.h"

namespace styles_test {
namespace {

using Special = Stage;

// Reads the two layers' own visible flags, whatever their parents show.
class Underwear : public Stage {
 protected:
  bool bra() { return at("scenario.doll.bra").visible(); }
  bool panties() { return at("scenario.doll.panties").visible(); }
};

TEST_F(Underwear, TopsHideTheBraAndTheirClearShowsIt) {
  open("tops_options");
  option(33);
  EXPECT_FALSE(bra());
  EXPECT_TRUE(panties());
  for (const auto& l : item("tops")) EXPECT_EQ(at(l).current_frame(), 33) << l;
  clear();
  EXPECT_TRUE(bra());
}

// Choosing a skirt hides the panties, choosing bottoms leaves them as they are, and either clear
// shows them without asking whether the other garment is still worn. The order matters: bottoms
// are chosen once with the panties hidden and once with them shown.
TEST_F(Underwear, SkirtAndBottomsShareThePanties) {
  open("dress_options");
  option(4);
  EXPECT_FALSE(panties()) << "a skirt hides the panties";
  open("bottoms_options");
  option(2);
  EXPECT_FALSE(panties()) << "bottoms leave them as they are";
  clear();
  EXPECT_TRUE(panties()) << "clearing the bottoms shows them";
  EXPECT_TRUE(at("scenario.doll.skirt.skirt_color01").visible()) << "while the skirt is still worn";
  EXPECT_EQ(at("scenario.doll.skirt.skirt_color01").current_frame(), 4);
  option(5);
  EXPECT_TRUE(panties()) << "bottoms leave shown panties shown";
  open("dress_options");
  clear();
  EXPECT_TRUE(panties());
  EXPECT_TRUE(at("scenario.doll.bottoms.bottoms_color01").visible())
      << "the skirt's clear leaves the bottoms on";
  EXPECT_EQ(at("scenario.doll.bottoms.bottoms_color01").current_frame(), 5);
}

// Bra and panties get opposite states and the second round swaps them, so each is checked both
// shown and hidden, and a mix-up of the two would fail.
TEST_F(Underwear, ShoesAndSocksNeverTouchIt) {
  for (bool worn : {true, false}) {
    at("scenario.doll.bra").set_visible(worn);
    at("scenario.doll.panties").set_visible(!worn);
    for (const char* p : {"shoes_options", "socks_options"}) {
      open(p);
      option(2);
      clear();
      EXPECT_EQ(bra(), worn) << p;
      EXPECT_EQ(panties(), !worn) << p;
    }
  }
}

TEST_F(Special, HighlightTogglesFlipTheirPairAndShowTheirPalette) {
  struct Case {
    int option;
    std::vector<std::string> pair;
    int colours;
  };
  const Case cases[] = {{1, doll({"hairs.hair_hl", "bangs.bang_hl"}), 2},
                        {2, doll({"hairs.hair_stripes", "bangs.bang_stripes"}), 3}};
  open("hair_hl_options");
  for (const auto& c : cases) {
    // Starting hidden fixes the direction: the first press must show the pair and the second hide
    // it. The palette must come up on both presses, even when the pair goes off.
    for (const auto& l : c.pair) at(l).set_visible(false);
    for (bool on : {true, false}) {
      option(c.option);
      for (const auto& l : c.pair) EXPECT_EQ(at(l).visible(), on) << "toggle " << c.option << ": " << l;
      EXPECT_EQ(at("all_colors_menu").current_frame(), c.colours);
    }
  }
  // Switched on, the pair shows the hairstyle chosen since.
  option(1);
  open("bang_options");
  option(8);
  for (const auto& l : doll({"hairs.hair_hl", "bangs.bang_hl"})) {
    EXPECT_TRUE(at(l).visible()) << l;
    EXPECT_EQ(at(l).current_frame(), 8) << l;
  }
  // Both pairs ended the loop hidden and only the highlights were switched on since, so the
  // stripes would show here only if the hairstyle option had touched them.
  EXPECT_FALSE(at("scenario.doll.hairs.hair_stripes").visible()) << "the hairstyle switches no pair";
}

// A toggle shows its palette's frame: one already shown stays, with its palette on its page.
TEST_F(Special, HighlightTogglesKeepTheirPaletteWhereItShows) {
  const std::string highlights = "all_colors_menu.bang_hl_color_menu.color_menu";
  open("hair_hl_options");
  ASSERT_EQ(at("all_colors_menu").current_frame(), 2);
  // Frame 6 marks this palette. Option 1 must not rebuild it while its menu frame is shown, so the
  // mark stays; option 2 moves the menu to frame 3, and on return to frame 2 the palette starts at
  // 1.
  at(highlights).show_frame(6);
  option(1);
  EXPECT_EQ(at(highlights).current_frame(), 6);
  option(2);
  EXPECT_EQ(at("all_colors_menu").current_frame(), 3);
  option(1);
  EXPECT_EQ(at("all_colors_menu").current_frame(), 2);
  EXPECT_EQ(at(highlights).current_frame(), 1) << "made afresh on coming back";
  clear();
  EXPECT_EQ(at("all_colors_menu").current_frame(), 2) << "the clear moves no menu";
}

TEST_F(Special, SkinClearLeavesTheSkinPaletteOnItsPage) {
  const std::string skin = "all_colors_menu.skintone_color_menu.color_menu";
  open("skintone_options");
  at(skin).show_frame(3);
  tint("scenario.doll.body.body_color");
  clear();
  EXPECT_FALSE(tinted("scenario.doll.body.body_color"));
  EXPECT_EQ(at("all_colors_menu").current_frame(), 7);
  EXPECT_EQ(at(skin).current_frame(), 3);
}

TEST_F(Special, GlassesAreTwoAlternatives) {
  struct Case {
    int option;
    bool back, front;
    int back_style, front_style;
  };
  // Options 2 and 3 share the front part, on styles 1 and 2. Option 1 comes again after option 3
  // to show that the front layers go back to frame 1 when the back part is chosen.
  const Case cases[] = {
      {1, true, false, 1, 1}, {2, false, true, 1, 1}, {3, false, true, 1, 2}, {1, true, false, 1, 1}};
  open("glasses_options");
  for (const auto& c : cases) {
    option(c.option);
    EXPECT_EQ(at("scenario.doll.glasses_back").visible(), c.back) << "option " << c.option;
    EXPECT_EQ(at("scenario.doll.glasses_front").visible(), c.front) << "option " << c.option;
    for (const auto& l : item("glasses_back")) {
      EXPECT_EQ(at(l).visible(), c.back) << l;
      EXPECT_EQ(at(l).current_frame(), c.back_style) << l;
    }
    for (const auto& l : item("glasses_front")) {
      EXPECT_EQ(at(l).visible(), c.front) << l;
      EXPECT_EQ(at(l).current_frame(), c.front_style) << l;
    }
  }
}

// The clear hides the front part but leaves its layers' own flags on, so visible() stays true
// while visible_in_tree() is false. Setting flags on layers therefore can't bring glasses back; an
// option must show the part.
TEST_F(Special, ClearedGlassesComeBackOnlyThroughAnOption) {
  open("glasses_options");
  option(3);
  clear();
  for (const auto& l : item("glasses_front")) {
    EXPECT_TRUE(at(l).visible()) << l;
    EXPECT_FALSE(at(l).visible_in_tree()) << l;
  }
  for (const auto& l : item("glasses_back")) at(l).set_visible(true);  // as shuffle would
  for (const auto& l : item("glasses_back") + item("glasses_front"))
    EXPECT_FALSE(at(l).visible_in_tree()) << l;
  option(3);
  for (const auto& l : item("glasses_front")) {
    EXPECT_TRUE(at(l).visible_in_tree()) << l;
    EXPECT_EQ(at(l).current_frame(), 2) << l;
  }
  option(1);
  for (const auto& l : item("glasses_back")) EXPECT_TRUE(at(l).visible_in_tree()) << l;
  for (const auto& l : item("glasses_front")) EXPECT_FALSE(at(l).visible_in_tree()) << l;
}

TEST_F(Special, EachGemOptionPlacesOneGemAndTheyAddUp) {
  struct Case {
    int option;
    const char* part;
    int style;
  };
  const Case cases[] = {{1, "gem", 1}, {2, "gem", 2}, {3, "gem_nose", 1},
                        {4, "gem", 4}, {5, "gem", 5}, {6, "gem_forehead", 6}};
  for (const auto& c : cases) {
    open("gem_options");
    // Options add up, so each case has to start cleared, with the other two parts hidden on frame
    // 1.
    clear();
    option(c.option);
    for (const char* part : {"gem", "gem_nose", "gem_forehead"})
      for (const auto& l : item(part)) {
        EXPECT_EQ(at(l).visible(), part == std::string(c.part)) << "option " << c.option << ": " << l;
        // A layer with fewer frames than the style number is expected on its last frame: style 5
        // on a layer of four frames would give 4.
        const int want = part == std::string(c.part) ? std::min(c.style, at(l).frame_count()) : 1;
        EXPECT_EQ(at(l).current_frame(), want) << "option " << c.option << ": " << l;
      }
  }
  clear();
  // These fill three different parts; option 1 then replaces only the gem of style 5.
  for (int k : {5, 3, 6}) option(k);
  option(1);
  const std::pair<const char*, int> worn[] = {{"gem", 1}, {"gem_nose", 1}, {"gem_forehead", 6}};
  for (const auto& [part, style] : worn)
    for (const auto& l : item(part)) {
      EXPECT_TRUE(at(l).visible()) << l;
      EXPECT_EQ(at(l).current_frame(), std::min(style, at(l).frame_count())) << l;
    }
}

TEST_F(Special, BackgroundOptionsShowExactlyOneBackground) {
  open("bg_options");
  // Options 1 to 9 pick frame k of the first background; 10 to 12 pick frame k - 9 of the second,
  // so 12 gives 3. Counting upwards matters, because the second keeps its frame while hidden and
  // is expected on 1 until option 10.
  for (int k = 1; k <= 12; ++k) {
    option(k);
    const bool picture = k <= 9;
    EXPECT_EQ(at("scenario.bg01").visible(), picture) << "option " << k;
    EXPECT_EQ(at("scenario.bg02").visible(), !picture) << "option " << k;
    if (picture) {
      EXPECT_EQ(at("scenario.bg01").current_frame(), k);
    }
    for (const char* l : {"scenario.bg02.bg02_color", "scenario.bg02.bg02_shades"})
      EXPECT_EQ(at(l).current_frame(), picture ? 1 : k - 9) << "option " << k << ": " << l;
  }
}

// Each background is left on a known frame and read while the other hides it: option 11 leaves the
// second on 2, option 4 leaves the first on 4. The tint set under option 10 outlives options 2 and
// 12 and goes with the clear.
TEST_F(Special, BackgroundsKeepTheirFramesAndTintWhileHidden) {
  open("bg_options");
  option(11);
  option(4);
  EXPECT_EQ(at("scenario.bg02.bg02_color").current_frame(), 2);
  option(10);
  EXPECT_EQ(at("scenario.bg01").current_frame(), 4);
  EXPECT_EQ(at("scenario.bg02.bg02_shades").current_frame(), 1);
  tint("scenario.bg02.bg02_color");
  option(2);
  option(12);
  EXPECT_EQ(at("scenario.bg02.bg02_color").color().tint(), kTint);
  EXPECT_EQ(at("scenario.bg02.bg02_color").current_frame(), 3);
  option(7);
  clear();
  EXPECT_FALSE(tinted("scenario.bg02.bg02_color"));
  EXPECT_FALSE(at("scenario.bg01").visible());
  EXPECT_EQ(at("scenario.bg01").current_frame(), 7);
  // The first background is already on frame 7, so this press proves that an option shows it even
  // when no frame changes.
  option(7);
  EXPECT_TRUE(at("scenario.bg01").visible());
  EXPECT_FALSE(at("scenario.bg02").visible());
}

}  // namespace
}  // namespace styles_test
