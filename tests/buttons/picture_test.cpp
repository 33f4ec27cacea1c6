// The saved picture, end to end: a press on the save button, a grant, and the JPEG the save
// dialog is offered, decoded.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "scene/figure_parts.h"
#include "tests/buttons/figure_stage.h"

namespace {

using buttons_test::FigureStage;

struct Rgb {
  int r, g, b;
};

struct Decoded {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  [[nodiscard]] Rgb at(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

Decoded decode(const std::vector<uint8_t>& jpeg) {
  Decoded d;
  tjhandle tj = tjInitDecompress();
  int subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(tj, jpeg.data(), jpeg.size(), &d.width, &d.height, &subsampling, &colourspace) !=
      0) {
    tjDestroy(tj);
    throw std::runtime_error("not a JPEG");
  }
  d.rgb.resize(static_cast<size_t>(d.width) * d.height * 3);
  const int rc = tjDecompress2(tj, jpeg.data(), jpeg.size(), d.rgb.data(), d.width, 0, d.height, TJPF_RGB, 0);
  tjDestroy(tj);
  if (rc != 0) throw std::runtime_error("JPEG does not decode");
  return d;
}

// Every quantisation table entry of the file; quality 100 makes each of them 1.
std::vector<int> quantisation_entries(const std::vector<uint8_t>& jpeg) {
  std::vector<int> out;
  for (size_t i = 2; i + 4 <= jpeg.size();) {
    if (jpeg[i] != 0xFF) break;
    const int marker = jpeg[i + 1];
    const size_t len = (static_cast<size_t>(jpeg[i + 2]) << 8) | jpeg[i + 3];
    if (marker == 0xDA) break;  // image data follows
    if (marker == 0xDB)
      for (size_t p = i + 4; p < i + 2 + len;) {
        const bool wide = (jpeg[p] >> 4) != 0;
        ++p;
        for (int k = 0; k < 64; ++k, p += wide ? 2 : 1)
          out.push_back(wide ? (jpeg[p] << 8) | jpeg[p + 1] : jpeg[p]);
      }
    i += 2 + len;
  }
  return out;
}

bool near(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) <= 4 && std::abs(a.g - b.g) <= 4 && std::abs(a.b - b.b) <= 4;
}

const Rgb kWhite{255, 255, 255}, kBody{0xc0, 0x80, 0x60};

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
