// The saved picture, end to end: a press on the save button, a grant, and the JPEG the save
// dialog is offered, decoded.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "scene/figure_parts.h"
#include "tests/buttons/figure_stage.h"
#include "tests/buttons/jpeg.h"

namespace {

using buttons_test::decode;
using buttons_test::Decoded;
using buttons_test::FigureStage;
using buttons_test::kWhite;
using buttons_test::near;
using buttons_test::quantisation_entries;
using buttons_test::Rgb;

const Rgb kBody{0xc0, 0x80, 0x60};

Decoded save(FigureStage& s) {
  s.platform().storage.answers = {platform::Permission::kGranted};
  const size_t before = s.platform().storage.saved.size();
  s.press("save_btn_mc.save_bt");
  s.run_pending();
  if (s.platform().storage.saved.size() != before + 1) throw std::runtime_error("nothing was saved");
  return decode(s.platform().storage.saved.back().bytes);
}

TEST(SavedPicture, IsTheStageInItsOwnCoordinatesOverWhiteAtQuality100) {
  FigureStage s(/*real_picture=*/true);
  // Nothing the stage does to itself shows: it is drawn with no pose, tint or visibility of its own.
  s.clip("scenario").set_position(70, 40);
  s.clip("scenario").set_scale(0.5, 0.5);
  scene::ColorSettings red;
  red.set_tint(0xff0000);
  s.clip("scenario").set_color(red);
  scene::ColorSettings blue;
  blue.set_tint(0x1040c0);
  s.clip(scene::item_layer_path("tops", "_color01")).set_color(blue);
  for (auto suffix : scene::kItemLayerSuffixes)
    s.clip(scene::item_layer_path("tops", suffix)).set_visible(true);
  s.clip("scenario.bg02").set_visible(true);
  s.clip(scene::item_layer_path("skirt", "_color01")).set_color(blue);  // tinted, but hidden

  const Decoded d = save(s);
  ASSERT_EQ(d.width, 540);
  ASSERT_EQ(d.height, 540);
  const auto q = quantisation_entries(s.platform().storage.saved.back().bytes);
  ASSERT_FALSE(q.empty());
  for (int v : q) ASSERT_EQ(v, 1) << "quality 100 quantises by 1";

  EXPECT_TRUE(near(d.at(80, 100), kBody));
  EXPECT_TRUE(near(d.at(330, 330), {0x10, 0x40, 0xc0})) << "the tint shows where the tinted layer draws";
  EXPECT_TRUE(near(d.at(420, 60), {0xf0, 0xf0, 0xf0})) << "the plain background in its own colours";
  EXPECT_TRUE(near(d.at(325, 125), kWhite)) << "the skirt is hidden: not drawn";
  EXPECT_TRUE(near(d.at(530, 530), {0x20, 0x20, 0x80})) << "drawn up to the picture's edge";
  for (auto [x, y] : {std::pair{5, 5}, std::pair{270, 270}, std::pair{535, 5}, std::pair{5, 535}})
    EXPECT_TRUE(near(d.at(x, y), kWhite)) << x << "," << y << ": white where the stage draws nothing";
}

TEST(SavedPicture, ShowsTheFigureTwiceAsLargeAtZoom2) {
  FigureStage s(/*real_picture=*/true);
  const Decoded one = save(s);
  s.clip("scenario.doll").set_scale(2, 2);
  const Decoded two = save(s);
  // The body stands at (60, 60)-(100, 160) of the doll: at zoom 2 at (120, 120)-(200, 320).
  EXPECT_TRUE(near(one.at(80, 100), kBody));
  EXPECT_TRUE(near(one.at(180, 300), kWhite));
  EXPECT_TRUE(near(two.at(80, 100), kWhite));
  EXPECT_TRUE(near(two.at(180, 300), kBody));
  EXPECT_TRUE(near(two.at(125, 315), kBody));
}

}  // namespace
