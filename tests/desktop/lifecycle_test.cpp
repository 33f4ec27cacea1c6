// The desktop's notices of the app's life, and where a pointer lands in a letterboxed window.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/sdl/desktop_lifecycle.h"

namespace {

using platform::Key;
using platform::sdl::DesktopLifecycle;
using platform::sdl::GameArea;
using platform::sdl::window_to_game;

TEST(Lifecycle, EachChangeIsToldOnce) {
  DesktopLifecycle life;
  std::vector<std::string> told;
  life.on_activate([&] { told.push_back("activate"); });
  life.on_deactivate([&] { told.push_back("deactivate"); });
  life.set_active(true);   // it starts active: nothing changes
  life.set_active(false);  // focus lost
  life.set_active(false);  // then minimised as well
  life.set_active(true);   // restored
  life.set_active(true);   // and focused
  EXPECT_EQ(told, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST(Lifecycle, KeysTitleAndEnding) {
  DesktopLifecycle life;
  std::vector<Key> keys;
  life.key(Key::kBack);  // nobody listens yet
  life.on_key([&](Key k) { keys.push_back(k); });
  life.key(Key::kOther);
  life.key(Key::kBack);
  EXPECT_EQ(keys, (std::vector<Key>{Key::kOther, Key::kBack}));

  std::string title;
  life.set_accessibility_name("Pellandor Tovalin Dress Up Game");  // before the window exists
  life.set_title_sink([&](const std::string& t) { title = t; });
  EXPECT_EQ(title, "Pellandor Tovalin Dress Up Game");

  EXPECT_FALSE(life.quit());
  life.exit_app();
  EXPECT_TRUE(life.quit());
}

TEST(Lifecycle, ArchitectureFromTheCompiler) {
  const std::string arch = DesktopLifecycle().architecture();
#if defined(__aarch64__) || defined(__arm__)
  EXPECT_EQ(arch, "ARM");
#else
  EXPECT_NE(arch, "ARM");
  EXPECT_FALSE(arch.empty());
#endif
}

struct PointCase {
  const char* name;
  double wx, wy;           // window units
  int window_w, window_h;  // window units
  int pixel_w, pixel_h;    // the window's pixels
  GameArea at;             // where the game stands, in pixels
  bool inside;
  double gx, gy;
};

// Test names and failure messages name the case, not its bytes.
void PrintTo(const PointCase& c, std::ostream* os) {
  *os << c.name;
}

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
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
