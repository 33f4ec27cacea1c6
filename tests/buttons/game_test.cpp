// The three buttons in the whole game with its own art: pressed through the pointer after the
// title screen, and the picture drawn by the real renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "scene/figure_parts.h"
#include "tests/buttons/jpeg.h"
#include "tests/support/harness.h"

namespace {

using buttons_test::decode;
using buttons_test::Decoded;
using buttons_test::Rgb;
using testing_support::Harness;

// Art of other parts of the game that is still being drawn is left out; the buttons' own must fit,
// or their presses below find no handler.
Harness::Options with_picture() {
  Harness::Options o;
  o.real_picture = true;
  return o;
}

Decoded save(Harness& h) {
  const size_t before = h.platform().storage.saved.size();
  h.press("save_btn_mc.save_bt");
  EXPECT_TRUE(h.last_routed()) << "pressed through the pointer at the button's face";
  h.run_pending();
  if (h.platform().storage.saved.size() != before + 1) throw std::runtime_error("nothing was saved");
  return decode(h.platform().storage.saved.back().bytes);
}

// The top-most row and left-most column of pixels that are not white.
struct Extent {
  int top = -1, left = -1;
};
Extent drawn_extent(const Decoded& d) {
  Extent e{d.height, d.width};
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x)
      if (!buttons_test::near(d.at(x, y), buttons_test::kWhite, 24)) {
        e.top = std::min(e.top, y);
        e.left = std::min(e.left, x);
      }
  return e;
}

TEST(Game, ResetShuffleAndSaveArePressedThroughThePointer) {
  Harness h(with_picture());
  h.to_stage();
  h.platform().random.sequence = {0.99};
  h.press("shuffle_btn_mc.shuffle_btn");
  EXPECT_TRUE(h.last_routed());
  scene::Clip& tops = h.clip(scene::item_layer_path("tops", "_color01"));
  EXPECT_TRUE(tops.visible_in_tree());
  EXPECT_EQ(tops.current_frame(), tops.frame_count()) << "a draw of 0.99 gives the last style";
  h.press("reset_bt_mc.reset_btn");
  EXPECT_TRUE(h.last_routed());
  EXPECT_FALSE(tops.visible());
  EXPECT_TRUE(h.clip("scenario.doll.bra").visible());

  const Decoded d = save(h);
  EXPECT_EQ(d.width, 540);
  EXPECT_EQ(d.height, 540);
  EXPECT_EQ(h.platform().storage.saved.back().name, "Plumvex_Quorvane.jpg");
}

TEST(Game, ThePictureShowsTintsAndTheFigureTwiceAsLargeAtZoom2) {
  Harness h(with_picture());
  h.to_stage();
  // Only the figure over white: what the picture shows of it can be measured.
  h.clip("scenario.bg01").set_visible(false);
  h.clip("scenario.bg02").set_visible(false);
  h.clip("scenario.plumvex_logo").set_visible(false);
  const Decoded plain = save(h);
  for (auto [x, y] : {std::pair{2, 2}, std::pair{537, 2}})
    EXPECT_TRUE(buttons_test::near(plain.at(x, y), buttons_test::kWhite)) << "white where nothing is drawn";

  // Pure green under the hair's shading: green far above red and blue.
  auto greens = [&](const Decoded& d) {
    int n = 0;
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x) {
        const Rgb p = d.at(x, y);
        n += p.g - std::max(p.r, p.b) > 120;
      }
    return n;
  };
  scene::ColorSettings tint;
  tint.set_tint(0x00ff00);
  h.clip("scenario.doll.hairs.hair_color").set_color(tint);
  const Decoded tinted = save(h);
  EXPECT_EQ(greens(plain), 0);
  EXPECT_GT(greens(tinted), 400) << "the hair shows its tint";

  const scene::Clip& doll = h.clip("scenario.doll");
  const Extent one = drawn_extent(tinted);
  h.click("half_body_btn");
  ASSERT_EQ(doll.pose().scale_x, 2);
  const Extent two = drawn_extent(save(h));
  // The doll scales about its own origin: a point's distance from it doubles.
  EXPECT_NEAR(two.top - doll.pose().y, 2 * (one.top - doll.pose().y), 3);
  EXPECT_NEAR(two.left - doll.pose().x, 2 * (one.left - doll.pose().x), 3);
  EXPECT_GT(one.left, 0) << "the figure stands inside the picture at zoom 1: " << one.left;
  EXPECT_GT(greens(save(h)), 2 * greens(tinted)) << "more of the hair shows, twice the size";
}

}  // namespace
