// The web app's icons, which the web build copies as they are: each at its size, the plain
// ones a tile with clear corners, the maskable ones painted to every edge (a mask may keep any
// shape inside them) with the figure's face in the middle, inside the circle every mask keeps.
#include <gtest/gtest.h>

#ifdef DRESSUP_HAVE_RENDER
#include <cairo.h>

#include <cstdint>
#include <string>

#include "tests/support/paths.h"

namespace {

TEST(WebIcons, EachHasItsSizeAndTheMaskableOnesFillTheirSquare) {
  for (const bool maskable : {false, true})
    for (const int size : {192, 512}) {
      const std::string name =
          std::string("icon-") + (maskable ? "maskable-" : "") + std::to_string(size) + ".png";
      SCOPED_TRACE(name);
      cairo_surface_t* s =
          cairo_image_surface_create_from_png((testing_support::assets_dir() / "icons" / name).c_str());
      ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
      EXPECT_EQ(cairo_image_surface_get_width(s), size);
      EXPECT_EQ(cairo_image_surface_get_height(s), size);
      const auto* px = cairo_image_surface_get_data(s);
      const int stride = cairo_image_surface_get_stride(s);
      const auto at = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(px + y * stride)[x]; };
      const int far = size - 1;
      for (const auto& [x, y] : {std::pair{0, 0}, {far, 0}, {0, far}, {far, far}})
        EXPECT_EQ(at(x, y) >> 24, maskable ? 255u : 0u) << "corner " << x << "," << y;
      // The face: skin-coloured, opaque pixels about the middle, well inside the safe circle.
      int skin = 0;
      for (int y = size * 4 / 10; y < size * 6 / 10; ++y)
        for (int x = size * 4 / 10; x < size * 6 / 10; ++x) {
          const uint32_t p = at(x, y);
          skin += (p >> 24) == 255 && (p >> 16 & 255) > 220 && (p >> 8 & 255) > 170 && (p & 255) > 140 &&
                  (p >> 16 & 255) > (p & 255) + 30;
        }
      EXPECT_GT(skin, size * size / 100) << "no face in the middle";  // a quarter of the middle
      cairo_surface_destroy(s);
    }
}

}  // namespace
#endif
