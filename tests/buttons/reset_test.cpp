/*
 * Presses the reset button on the small figure scene and checks which state returns to its default
 * and which is kept. The tests first move the scene away from its starting state, a few clips by
 * hand or nearly all of them through dress_fully, and then press. Underwear, hair, face, plain
 * background and colours must come back, while items are only hidden and keep their frame.
 * Snapshots compare whole subtrees, so a change to a clip that no line names shows up as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "scene/figure_parts.h"
#include "tests/buttons/figure_stage.h"
#include "tests/buttons/snapshot.h"

namespace {

using buttons_test::differences;
using buttons_test::FigureStage;
using buttons_test::kPartFrames;
using buttons_test::snapshot;

constexpr const char* kReset = "reset_bt_mc.reset_btn";

// The alpha multiplier is set beside the tint so that a reset which clears the colour alone still
// leaves a difference to find.
scene::ColorSettings tinted(uint32_t rgb) {
  scene::ColorSettings c;
  c.alpha_mul = 0.5;
  c.set_tint(rgb);
  return c;
}

// Everything on: every item worn on its last style, highlights on, the face on later styles, a
// picture background, glasses chosen, and a tint with an alpha setting on all 47 layers.
void dress_fully(FigureStage& s) {
  // Hidden here because an outfit covers them; the reset has to bring both back.
  s.doll("bra").set_visible(false);
  s.doll("panties").set_visible(false);
  for (const char* layer : {"hairs.hair_color", "hairs.hair_hl", "hairs.hair_stripes", "hairs.hair_shades",
                            "bangs.bang_color", "bangs.bang_hl", "bangs.bang_stripes", "bangs.bang_shades"}) {
    s.doll(layer).show_frame(9);
    s.doll(layer).set_visible(true);
  }
  for (const char* layer : {"eyes.eyes_color", "eyes.eyes_white", "eyes.eyes_shades"})
    s.doll(layer).show_frame(4);
  for (const char* layer : {"eyebrows.eyebrows_color", "eyebrows.eyebrows_shades"})
    s.doll(layer).show_frame(3);
  s.doll("lips").show_frame(5);
  for (auto part : scene::kTwoColourItems)
    for (auto suffix : scene::kItemLayerSuffixes) {
      scene::Clip& layer = s.clip(scene::item_layer_path(part, suffix));
      // The frame count is also the number of the last frame. A part without an entry in
      // kPartFrames throws here.
      layer.show_frame(kPartFrames.at(std::string(part)));
      layer.set_visible(true);
    }
  // Only the front glasses get their part clip shown. The back pair stays hidden, so the test can
  // tell a part left alone from one switched on by the reset.
  s.doll("glasses_front").set_visible(true);
  s.clip("scenario.bg01").set_visible(true);
  s.clip("scenario.bg01").show_frame(6);
  s.clip("scenario.bg02").set_visible(false);
  s.clip("scenario.bg02.bg02_color").show_frame(3);
  s.clip("scenario.bg02.bg02_shades").show_frame(3);
  uint32_t rgb = 0x102030;
  // The step comes before the use, so the first layer gets 0x112131 and every layer a colour of
  // its own. With 47 layers the last is 0x3f4f5f, and no channel carries into the next.
  for (auto layer : scene::kTintableLayers) s.clip(layer).set_color(tinted(rgb += 0x010101));
  s.clip("scenario.doll").set_scale(2, 2);
}

TEST(Reset, RightAfterStartChangesNothingOnTheFigureAndShowsThePlainBackground) {
  FigureStage s;
  const auto before = snapshot(s.clip("scenario.doll"), /*seen=*/true);
  // Moved after the snapshot was taken, which does no harm because the snapshot covers the doll
  // alone. Frame 4 lets the test tell a background that is hidden from one that is also rewound.
  s.clip("scenario.bg01").show_frame(4);
  s.press(kReset);
  EXPECT_EQ(differences(snapshot(s.clip("scenario.doll"), /*seen=*/true), before), "");
  for (auto suffix : scene::kItemLayerSuffixes)
    EXPECT_FALSE(s.clip(scene::item_layer_path("glasses_front", suffix)).visible())
        << "inside a hidden part, still off";
  EXPECT_FALSE(s.clip("scenario.bg01").visible());
  EXPECT_EQ(s.clip("scenario.bg01").current_frame(), 4) << "bg01 keeps its frame, hidden";
  EXPECT_TRUE(s.clip("scenario.bg02").visible());
  EXPECT_EQ(s.clip("scenario.bg02.bg02_color").current_frame(), 1);
  EXPECT_TRUE(s.clip("scenario.bg02.bg02_color").color().is_identity());
}

TEST(Reset, AfterAFullOutfitWithTints) {
  FigureStage s;
  dress_fully(s);
  s.press(kReset);

  EXPECT_TRUE(s.doll("bra").visible());
  EXPECT_TRUE(s.doll("panties").visible());
  for (const char* layer : {"hairs.hair_color", "hairs.hair_hl", "hairs.hair_stripes", "hairs.hair_shades",
                            "bangs.bang_color", "bangs.bang_hl", "bangs.bang_stripes", "bangs.bang_shades"})
    EXPECT_EQ(s.doll(layer).current_frame(), 1) << layer;
  for (const char* layer : {"hairs.hair_hl", "hairs.hair_stripes", "bangs.bang_hl", "bangs.bang_stripes"})
    EXPECT_FALSE(s.doll(layer).visible()) << layer;
  for (const char* layer : {"hairs.hair_color", "hairs.hair_shades", "bangs.bang_color", "bangs.bang_shades"})
    EXPECT_TRUE(s.doll(layer).visible()) << layer;
  for (const char* layer : {"eyes.eyes_color", "eyes.eyes_white", "eyes.eyes_shades",
                            "eyebrows.eyebrows_color", "eyebrows.eyebrows_shades", "lips"})
    EXPECT_EQ(s.doll(layer).current_frame(), 1) << layer;

  // Taken off, each on the style it had, ready for a shuffle to put it on again.
  for (auto part : scene::kTwoColourItems)
    for (auto suffix : scene::kItemLayerSuffixes) {
      const scene::Clip& layer = s.clip(scene::item_layer_path(part, suffix));
      EXPECT_FALSE(layer.visible()) << layer.path();
      // Still the last frame that dress_fully chose: a reset that rewound the items would give 1
      // and lose the style a later shuffle shows again.
      EXPECT_EQ(layer.current_frame(), kPartFrames.at(std::string(part))) << layer.path();
    }
  EXPECT_TRUE(s.doll("glasses_front").visible()) << "the glasses' part clip is left as it was";
  EXPECT_FALSE(s.doll("glasses_back").visible());

  EXPECT_FALSE(s.clip("scenario.bg01").visible());
  // The two backgrounds are treated differently: bg01 is hidden on frame 6, while the layers of
  // bg02 go from frame 3 back to 1.
  EXPECT_EQ(s.clip("scenario.bg01").current_frame(), 6);
  EXPECT_TRUE(s.clip("scenario.bg02").visible());
  EXPECT_EQ(s.clip("scenario.bg02.bg02_color").current_frame(), 1);
  EXPECT_EQ(s.clip("scenario.bg02.bg02_shades").current_frame(), 1);

  // Compared with default settings as a whole, so a leftover in any compared field fails, not just
  // a leftover tint.
  for (auto layer : scene::kTintableLayers)
    EXPECT_EQ(s.clip(layer).color(), scene::ColorSettings{}) << layer << ": tint and alpha setting both go";
  EXPECT_EQ(s.clip("scenario.doll").pose().scale_x, 2) << "the zoom stays";
}

// The second press starts from a figure that is already undressed, so a step that toggled instead
// of setting a fixed state would show. The snapshot takes in the whole stage, backgrounds
// included.
TEST(Reset, TwiceInARowIsTheSameAsOnce) {
  FigureStage s;
  dress_fully(s);
  s.press(kReset);
  const auto once = snapshot(s.clip("scenario"));
  s.press(kReset);
  EXPECT_EQ(differences(snapshot(s.clip("scenario")), once), "");
}

TEST(Reset, ClearsATintOnAHiddenLayer) {
  FigureStage s;
  scene::Clip& skirt = s.clip(scene::item_layer_path("skirt", "_color01"));
  ASSERT_FALSE(skirt.visible());
  // Tinted while hidden: a reset that went through the visible layers alone would miss it, and the
  // old colour would return with the skirt.
  skirt.set_color(tinted(0xAA3311));
  s.press(kReset);
  skirt.set_visible(true);
  EXPECT_TRUE(skirt.color().is_identity());
}

TEST(Reset, GlassesComeOffWhileTheirPartClipStaysShown) {
  FigureStage s;
  s.doll("glasses_back").set_visible(true);
  for (auto suffix : scene::kItemLayerSuffixes)
    s.clip(scene::item_layer_path("glasses_back", suffix)).show_frame(3);
  s.press(kReset);
  EXPECT_TRUE(s.doll("glasses_back").visible());
  for (auto suffix : scene::kItemLayerSuffixes) {
    const scene::Clip& layer = s.clip(scene::item_layer_path("glasses_back", suffix));
    // The part clip is shown, as checked above, so the layers can be out of sight only because
    // they were switched off themselves.
    EXPECT_FALSE(layer.visible_in_tree());
    EXPECT_EQ(layer.current_frame(), 3);
  }
}

}  // namespace
