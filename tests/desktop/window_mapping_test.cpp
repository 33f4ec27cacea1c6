// Where a pointer lands in a letterboxed window.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/sdl/window_mapping.h"
#include "tests/support/named_cases.h"

namespace {

using testing_support::PrintTo;

using platform::sdl::window_to_game;

struct PointCase {
  const char* name;
  double wx, wy;           // window units
  int window_w, window_h;  // window units
  int pixel_w, pixel_h;    // the window's pixels
  render::Viewport at;     // where the game stands, in pixels
  bool inside;
  double gx, gy;
};

class Pointer : public ::testing::TestWithParam<PointCase> {};

TEST_P(Pointer, LandsInGameCoordinatesOrNowhere) {
  const PointCase& c = GetParam();
  const auto got = window_to_game(c.wx, c.wy, c.window_w, c.window_h, c.pixel_w, c.pixel_h, c.at, 540, 960);
  ASSERT_EQ(got.has_value(), c.inside);
  if (c.inside) {
    EXPECT_DOUBLE_EQ(got->first, c.gx);
    EXPECT_DOUBLE_EQ(got->second, c.gy);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Pointer,
    ::testing::Values(
        PointCase{"OneToOne", 270, 480, 540, 960, 540, 960, {1, 0, 0}, true, 270, 480},
        PointCase{"TopLeftCorner", 0, 0, 540, 960, 540, 960, {1, 0, 0}, true, 0, 0},
        PointCase{"RightEdgeIsOutside", 540, 10, 540, 960, 540, 960, {1, 0, 0}, false, 0, 0},
        // A wide window: bars left and right of a game at scale 0.5 from x = 215.
        PointCase{"WideBarLeft", 100, 200, 700, 480, 700, 480, {0.5, 215, 0}, false, 0, 0},
        PointCase{"WideBarRight", 600, 200, 700, 480, 700, 480, {0.5, 215, 0}, false, 0, 0},
        PointCase{"WideInside", 350, 240, 700, 480, 700, 480, {0.5, 215, 0}, true, 270, 480},
        // A tall window: bars above and below.
        PointCase{"TallBarTop", 270, 10, 540, 1200, 540, 1200, {1, 0, 120}, false, 0, 0},
        PointCase{"TallInside", 270, 130, 540, 1200, 540, 1200, {1, 0, 120}, true, 270, 10},
        // A high-density screen: twice as many pixels as window units, the game drawn at scale 2.
        PointCase{"HighDensity", 270, 480, 540, 960, 1080, 1920, {2, 0, 0}, true, 270, 480},
        PointCase{"NoWindow", 1, 1, 0, 0, 0, 0, {1, 0, 0}, false, 0, 0}),
    testing_support::case_name);

}  // namespace
