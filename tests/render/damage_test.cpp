// Drawing again only what changed: the rectangles a frame is drawn again in, and the game's own
// moments drawn that way, pixel for pixel the frame a whole compose makes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "colors/palette_table.h"
#include "platform/scene_stack.h"
#include "render/damage.h"
#include "render/renderer.h"
#include "tests/render/render_fixture.h"
#include "tests/support/harness.h"

namespace {

using render::DrawItem;
using render::PixelRect;
using render::ScreenPlan;
using testing_support::Harness;

int64_t area(const PixelRect& r) {
  return static_cast<int64_t>(r.x1 - r.x0) * (r.y1 - r.y0);
}

bool inside(const PixelRect& in, const PixelRect& r) {
  return r.x0 >= in.x0 && r.y0 >= in.y0 && r.x1 <= in.x1 && r.y1 <= in.y1;
}

// ---- The rectangles, on plans made by hand ----

scene::Drawing kA, kB;

// A 20x20 item of drawing d placed at (x, y) of a 540x960 area that starts at (10, 0).
DrawItem item(const scene::Drawing& d, int x, int y) {
  DrawItem i;
  i.drawing = &d;
  i.x = x;
  i.y = y;
  i.bounds = {-1, -1, 21, 21};
  return i;
}

ScreenPlan plan(std::vector<DrawItem> items) {
  ScreenPlan p;
  p.vp = {1, 10, 0};
  p.area = {10, 0, 550, 960};
  p.items = std::move(items);
  return p;
}

TEST(Damage, CoversWhatChangedAndLittleElse) {
  const PixelRect whole{0, 0, 560, 960};
  // A still item far from every change, whose pixels must not be drawn again.
  const DrawItem still = item(kA, 400, 800);
  auto moved = [](DrawItem i, int dx) {
    i.x += dx;
    return i;
  };
  auto tinted = [](DrawItem i) {
    i.color.red_mul = 0.8;
    i.path = render::ColorPath::kGeneral;
    return i;
  };
  auto phased = [](DrawItem i) {
    i.phase_x = 2;
    return i;
  };
  auto stood_in = [](DrawItem i) {
    i.source = 7;
    return i;
  };
  const DrawItem a = item(kA, 100, 100), b = item(kB, 110, 100);
  struct Case {
    const char* what;
    std::vector<DrawItem> before, after;
    std::vector<PixelRect> must_cover;
  };
  const std::vector<Case> cases = {
      {"nothing changed", {a, b, still}, {a, b, still}, {}},
      {"an item moved", {a, still}, {moved(a, 30), still}, {{109, 99, 131, 121}, {139, 99, 161, 121}}},
      {"a colour changed", {a, still}, {tinted(a), still}, {{109, 99, 131, 121}}},
      {"a sub-pixel phase changed", {still, a}, {still, phased(a)}, {{109, 99, 131, 121}}},
      {"painted from another raster of it", {a, still}, {stood_in(a), still}, {{109, 99, 131, 121}}},
      {"an item appeared", {still}, {a, still}, {{109, 99, 131, 121}}},
      {"an item went", {a, still}, {still}, {{109, 99, 131, 121}}},
      // Either is drawn again: their overlap at least.
      {"two overlapping items changed places", {a, b, still}, {b, a, still}, {{119, 99, 131, 121}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<PixelRect> got = render::damage(plan(c.before), plan(c.after), whole);
    EXPECT_EQ(got.empty(), c.must_cover.empty());
    for (const PixelRect& need : c.must_cover)
      for (int y = need.y0; y < need.y1; ++y)
        for (int x = need.x0; x < need.x1; ++x) {
          bool covered = false;
          for (const PixelRect& r : got) covered = covered || inside(r, {x, y, x + 1, y + 1});
          ASSERT_TRUE(covered) << x << "," << y;
        }
    for (const PixelRect& r : got)
      EXPECT_FALSE(render::overlap(r, render::screen_box(plan({}), still))) << "the still item is left alone";
  }
}

TEST(Damage, TheWholeScreenWhenTheGameMovedOrMostOfItChanged) {
  const PixelRect whole{0, 0, 560, 960};
  ScreenPlan before = plan({item(kA, 0, 0)}), after = before;
  after.vp.scale = 1.5;
  EXPECT_EQ(render::damage(before, after, whole), std::vector<PixelRect>{whole}) << "another viewport";
  after = before;
  after.area.x1 -= 1;
  EXPECT_EQ(render::damage(before, after, whole), std::vector<PixelRect>{whole}) << "another area";
  DrawItem big = item(kA, 0, 0);
  big.bounds = {0, 0, 540, 800};
  EXPECT_EQ(render::damage(plan({}), plan({big}), whole), std::vector<PixelRect>{whole})
      << "most of the screen";
}

TEST(Damage, ManyChangesBecomeAFewRectanglesThatDoNotOverlap) {
  // A grid of small changes far apart, and a run of overlapping ones.
  std::vector<PixelRect> rects, added;
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 4; ++col) added.push_back({col * 130, row * 150, col * 130 + 10, row * 150 + 10});
  for (int i = 0; i < 5; ++i) added.push_back({20 + 7 * i, 900, 40 + 7 * i, 920});
  for (const PixelRect& r : added) render::add_damage(rects, r);
  EXPECT_LE(rects.size(), render::kMostDamageRects);
  EXPECT_GE(rects.size(), 2u) << "far apart changes are not all joined into one";
  for (const PixelRect& a : added) {
    bool covered = false;
    for (const PixelRect& r : rects) covered = covered || inside(r, a);
    EXPECT_TRUE(covered) << a.x0 << "," << a.y0;
  }
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(render::overlap(rects[i], rects[j]));
  // Two small boxes side by side cost less drawn once.
  std::vector<PixelRect> pair;
  render::add_damage(pair, {0, 0, 30, 30});
  render::add_damage(pair, {40, 0, 70, 30});
  EXPECT_EQ(pair, (std::vector<PixelRect>{{0, 0, 70, 30}}));
}

// ---- The game's own moments ----

// The game at a size whose scale is not whole (items fall on sub-pixel phases and the white
// game's edge on half a pixel), with the house banner over it once it shows, composed as the
// window composes it, frame after frame into the same pixels, beside a whole compose of the same
// frame into pixels of its own.
class Moments : public ::testing::Test {
 protected:
  static constexpr int kW = 600, kH = 1000;

  Moments()
      : h(Harness::Options{.real_picture = true}),
        screen(*h.renderer(), h.scene()),
        ads(h.platform().browser, h.platform().clock, "") {
    h.to_stage();
    ads.set_game(h.scene());
    pixels.resize(static_cast<size_t>(kW) * kH);
    vp = screen.fit(kW, kH);
    compose(screen, pixels);
  }

  // The share of the screen the frame drew again; fails where it is not the frame drawn whole.
  double frame() {
    compose(screen, pixels);
    int64_t drawn = 0;
    for (const PixelRect& r : screen.damage()) drawn += area(r);
    render::ScreenCompositor fresh(*h.renderer(), h.scene());
    std::vector<uint32_t> whole(pixels.size());
    compose(fresh, whole);
    size_t wrong = 0, first = 0;
    for (size_t i = 0; i < whole.size(); ++i)
      if (whole[i] != pixels[i] && wrong++ == 0) first = i;
    EXPECT_EQ(wrong, 0u) << "pixels unlike the whole frame's, the first at " << first % kW << ","
                         << first / kW << ": " << std::hex << pixels[first] << " for " << whole[first];
    return static_cast<double>(drawn) / (kW * kH);
  }

  void compose(render::ScreenCompositor& c, std::vector<uint32_t>& into) {
    render_test::Surface s(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(into.data()),
                                                               CAIRO_FORMAT_ARGB32, kW, kH, kW * 4));
    c.compose(s, vp, render::place_ads(ads, vp), ads.stamp());
  }

  void hold(const std::string& path) {
    double x = 0, y = 0;
    ASSERT_TRUE(testing_support::hit_centre(h.clip(path), x, y)) << path;
    h.scene().pointer_down(x, y);
    held = {x, y};
  }
  void release() { h.scene().pointer_up(held.first, held.second); }
  // Let go with the pointer moved off the control, so that it only stops being held.
  void let_go_off() { h.scene().pointer_up(1, 1); }

  // A swatch of the palette the colour menu shows.
  std::string swatch(int k) {
    const int frame = h.clip("all_colors_menu").current_frame();
    for (const auto& row : colors::palette_table())
      if (row.frame == frame)
        for (int n = k; n <= 80; ++n)
          if (h.find(colors::palette_path(row) + "." + colors::swatch_name(n)))
            return colors::palette_path(row) + "." + colors::swatch_name(n);
    ADD_FAILURE() << "no palette shows on frame " << frame;
    return {};
  }

  Harness h;
  render::ScreenCompositor screen;
  platform::SceneStack ads;
  render::Viewport vp;
  std::vector<uint32_t> pixels;
  std::pair<double, double> held;
};

TEST_F(Moments, EachFrameIsTheWholeFramesPixelsAndAPressDrawsLittle) {
  struct Step {
    const char* what;
    std::function<void()> act;
    double most;  // the share of the screen it may draw again
  };
  const std::vector<Step> steps = {
      {"a category's press", [&] { h.press("icons_menu.eyes_bt"); }, 1},
      {"the banner shows", [&] { ASSERT_TRUE(ads.show_banner({})); }, 0.25},
      {"the banner held", [&] { ads.pointer_down(270, ads.banner()->y + 5); }, 0.25},
      {"the banner let go", [&] { ads.pointer_up(std::nullopt); }, 0.25},
      {"another category", [&] { h.press("icons_menu.hairs_bt"); }, 1},
      {"a swatch", [&] { h.press(swatch(1)); }, 0.25},
      {"another swatch", [&] { h.press(swatch(5)); }, 0.25},
      {"a panel page", [&] { h.press("options_menu.bang_options.opt_btn_02"); }, 0.25},
      {"a style", [&] { h.press("options_menu.bang_options.opt04"); }, 1},
      {"a shuffle",
       [&] {
         h.platform().random.sequence = {0.3, 0.8, 0.55};
         h.press("shuffle_btn_mc.shuffle_btn");
       },
       1},
      {"the zoom button held", [&] { hold("half_body_btn"); }, 0.05},
      {"let go off it", [&] { let_go_off(); }, 0.05},
      {"held again", [&] { hold("half_body_btn"); }, 0.05},
      {"its release, the zoom", [&] { release(); }, 1},
      {"a shuffle zoomed",
       [&] {
         h.platform().random.sequence = {0.9, 0.1, 0.45};
         h.press("shuffle_btn_mc.shuffle_btn");
       },
       1},
      {"the zoom back", [&] { h.click("full_body_btn"); }, 1},
      {"the drawer sliding",
       [&] {
         h.click("options_menu_open.options_btn");
         h.advance_frames(3);
       },
       1},
      {"the drawer open", [&] { h.advance_frames(30); }, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    const double drawn = frame();
    EXPECT_GT(drawn, 0) << "the step changes what shows";
    EXPECT_LE(drawn, s.most) << "of the screen drawn again";
    if (HasFailure()) return;
  }
}

}  // namespace
