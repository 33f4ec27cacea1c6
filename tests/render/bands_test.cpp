// A screen painted in bands on many threads is the screen painted whole on one.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/renderer.h"
#include "render/walk.h"
#include "tests/support/harness.h"

namespace {

// Whether some item on this path has a band edge well inside the rows it covers.
bool crossed_by_an_edge(render::Renderer& renderer, const render::ScreenPlan& plan, render::ColorPath path,
                        const std::vector<std::pair<int, int>>& bands) {
  for (const render::DrawItem& item : plan.items) {
    if (item.path != path) continue;
    const render::PixelRect b =
        render::device_bounds(renderer.ink().ink(*item.drawing), item.sx, item.sy,
                              render::phase_offset(item.phase_x), render::phase_offset(item.phase_y));
    const int top = plan.area.y0 + item.y + b.y0, bottom = plan.area.y0 + item.y + b.y1;
    for (const auto& band : bands)
      if (band.first > top + 2 && band.first < bottom - 2) return true;
  }
  return false;
}

TEST(Bands, AScreenPaintedInBandsIsTheScreenPaintedWhole) {
  testing_support::Harness h;
  h.to_stage();
  scene::ColorSettings tint;
  tint.set_tint(0x3a7bd5);
  h.clip("scenario.doll.hairs.hair_color").set_color(tint);
  // The held control is painted from a recoloured raster.
  double x = 0, y = 0;
  ASSERT_TRUE(testing_support::hit_centre(h.clip("shuffle_btn_mc.shuffle_btn"), x, y));
  h.scene().pointer_down(x, y);
  ASSERT_NE(h.scene().held(), nullptr);

  // Bars above and below, and the game's lower edge inside a pixel row.
  constexpr int kW = 1000, kH = 1900, kThreads = 8;
  std::vector<uint32_t> screens[2];
  for (int run = 0; run < 2; ++run) {
    render::Renderer renderer(h.scene().catalog(), testing_support::assets_dir());
    renderer.set_raster_threads(run == 0 ? 1 : kThreads);
    render::ScreenCompositor compositor(renderer, h.scene());
    const render::Viewport vp = compositor.fit(kW, kH);
    screens[run].assign(static_cast<size_t>(kW) * kH, 0x12345678);
    ASSERT_TRUE(compositor.compose(reinterpret_cast<uint8_t*>(screens[run].data()), kW, kH, kW * 4, vp));
    if (run == 1) {
      render::ScreenPlan plan;
      render::plan_screen(h.scene(), kW, kH, vp, renderer.ink(), plan);
      const auto bands = render::paint_bands(kW, kH, kThreads);
      ASSERT_GT(bands.size(), 8u);
      EXPECT_TRUE(crossed_by_an_edge(renderer, plan, render::ColorPath::kPlain, bands));
      EXPECT_TRUE(crossed_by_an_edge(renderer, plan, render::ColorPath::kTint, bands));
      EXPECT_TRUE(crossed_by_an_edge(renderer, plan, render::ColorPath::kGeneral, bands));
      EXPECT_GT(plan.area.y0, 0) << "the screen has bars";
    }
  }
  size_t first = 0;
  while (first < screens[0].size() && screens[0][first] == screens[1][first]) ++first;
  EXPECT_EQ(first, screens[0].size())
      << "first difference at (" << first % kW << ", " << first / kW << "): " << std::hex << screens[0][first]
      << " whole, " << screens[1][first] << " in bands";
}

}  // namespace
