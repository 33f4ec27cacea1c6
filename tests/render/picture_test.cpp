// The saved picture, the JPEG encoder and the screen compositor.
#include <turbojpeg.h>

#include <stdexcept>

#include "scene/manifest.h"
#include "tests/render/render_fixture.h"
#include "tests/support/paths.h"

namespace render_test {
namespace {

using render::Viewport;

struct Decoded {
  int width = 0, height = 0, subsampling = -1;
  std::vector<uint8_t> bgra;
  [[nodiscard]] Pixel at(int x, int y) const {
    const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
    return {p[3], p[2], p[1], p[0]};
  }
};

Decoded decode(const std::vector<uint8_t>& jpeg) {
  Decoded d;
  tjhandle tj = tjInitDecompress();
  int colourspace = 0;
  if (tjDecompressHeader3(tj, jpeg.data(), jpeg.size(), &d.width, &d.height, &d.subsampling, &colourspace) !=
      0) {
    tjDestroy(tj);
    throw std::runtime_error("not a JPEG");
  }
  d.bgra.resize(static_cast<size_t>(d.width) * d.height * 4);
  const int rc =
      tjDecompress2(tj, jpeg.data(), jpeg.size(), d.bgra.data(), d.width, 0, d.height, TJPF_BGRA, 0);
  tjDestroy(tj);
  if (rc != 0) throw std::runtime_error("JPEG does not decode");
  return d;
}

using Picture = Stage;

TEST_F(Picture, StageIsDrawnInItsOwnCoordinatesOverWhite) {
  // The "stage" group stands at (300, 200) of the root, tinted and half faded: none of that is
  // its own picture. Its inner layer, scaled 2, is.
  build({{"stage", "square", 300, 200, 1, true}});
  clip("stage").set_color([] {
    scene::ColorSettings c;
    c.set_tint(0xff0000);
    c.alpha_mul = 0.5;
    return c;
  }());
  clip("stage").set_visible(false);
  clip("stage.inner").set_scale(2, 2);
  Surface s(render::draw_on_white(*renderer_, clip("stage"), 60, 50));
  ASSERT_EQ(cairo_image_surface_get_width(s), 60);
  ASSERT_EQ(cairo_image_surface_get_height(s), 50);
  const Pixel art{255, 0x33, 0x66, 0xcc};
  for (auto [x, y] : {std::pair{0, 0}, std::pair{39, 39}})
    EXPECT_EQ(pixel_at(s, x, y).b, art.b) << x << "," << y;
  for (auto [x, y] : {std::pair{40, 10}, std::pair{10, 40}, std::pair{59, 49}}) {
    const Pixel p = pixel_at(s, x, y);
    EXPECT_EQ(p.a + p.r + p.g + p.b, 4 * 255) << "white where the stage draws nothing at " << x << "," << y;
  }
}

TEST_F(Picture, PicturesOutsideTheSizeLimitsAreRefused) {
  build({{"stage", "square", 0, 0, 1, true}});
  for (auto [w, h] : {std::pair{0, 540}, std::pair{540, -1}, std::pair{16385, 10}})
    EXPECT_THROW(render::draw_on_white(*renderer_, clip("stage"), w, h), std::invalid_argument)
        << w << "x" << h;
  render::RendererPicture picture(*renderer_);
  for (int q : {0, 101})
    EXPECT_THROW(picture.capture_jpeg(clip("stage"), 20, 20, q), std::invalid_argument) << q;
}

TEST_F(Picture, JpegIsFullColourAtTheHighestQuality) {
  build({{"stage", "square", 0, 0, 1, true}});
  clip("stage.inner").set_color([] {
    scene::ColorSettings c;
    c.set_tint(0xe01040);
    return c;
  }());
  render::RendererPicture picture(*renderer_);
  const Decoded d = decode(picture.capture_jpeg(clip("stage"), 540, 540, 100));
  EXPECT_EQ(d.width, 540);
  EXPECT_EQ(d.height, 540);
  EXPECT_EQ(d.subsampling, TJSAMP_444);
  // Quality 100 and no chroma subsampling keep a saturated colour next to white within a level
  // or two, right up to its edge.
  for (auto [x, y, want] :
       {std::tuple{10, 10, Pixel{255, 0xe0, 0x10, 0x40}}, std::tuple{19, 19, Pixel{255, 0xe0, 0x10, 0x40}},
        std::tuple{20, 20, Pixel{255, 255, 255, 255}}, std::tuple{500, 500, Pixel{255, 255, 255, 255}}}) {
    const Pixel p = d.at(x, y);
    EXPECT_NEAR(p.r, want.r, 3) << x << "," << y;
    EXPECT_NEAR(p.g, want.g, 3) << x << "," << y;
    EXPECT_NEAR(p.b, want.b, 3) << x << "," << y;
  }
}

TEST(GamePicture, TheRealStageIsSavedAsItIsComposited) {
  // The game's own art, without the game's scripts: the root on its game frame.
  scene::Catalog catalog = scene::load_manifest(testing_support::assets_dir());
  render::Renderer renderer(catalog, testing_support::assets_dir());
  EXPECT_EQ(renderer.verify_drawings(), std::vector<std::string>{});
  scene::Scene game(catalog);
  game.start();
  game.root().show_frame(2);
  scene::Clip& stage = game.root().at("scenario");
  render::RendererPicture picture(renderer);
  const Decoded d = decode(picture.capture_jpeg(stage, 540, 540, 100));
  ASSERT_EQ(d.width, 540);
  ASSERT_EQ(d.height, 540);
  Surface direct(render::draw_on_white(renderer, stage, 540, 540));
  int worst = 0;
  for (int y = 0; y < 540; y += 7)
    for (int x = 0; x < 540; x += 7) {
      const Pixel a = d.at(x, y), b = pixel_at(direct, x, y);
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  EXPECT_LE(worst, 8) << "the JPEG shows the stage as composited";
}

// A save right after a frame at scale 1 makes no raster of its own, even of a drawing that
// reaches past the picture's edges (cut there as the screen cuts it), and shows it to the edge.
TEST_F(Picture, ReusesTheRastersOfAScreenAtScale1) {
  build({{"stage", "square", 0, 0, 1, true}});
  clip("stage.inner").set_scale(30, 30);  // 600x600: past the picture and the screen's width
  render::ScreenCompositor screen(*renderer_, *scene_);
  std::vector<uint8_t> pixels(540 * 960 * 4);
  ASSERT_TRUE(screen.compose(pixels.data(), 540, 960, 540 * 4, screen.fit(540, 960)));
  const size_t made = renderer_->rasterized();
  Surface s(render::draw_on_white(*renderer_, clip("stage"), 540, 540));
  EXPECT_EQ(renderer_->rasterized(), made);
  EXPECT_EQ(pixel_at(s, 539, 539).b, 0xcc);
  EXPECT_EQ(pixel_at(s, 0, 0).b, 0xcc);
}

using Screen = Stage;

TEST_F(Screen, ComposesOnlyWhenSomethingDrawnChanged) {
  build({{"layer", "square", 0, 0}});
  render::ScreenCompositor screen(*renderer_, *scene_);
  const Viewport vp = screen.fit(540, 960);
  std::vector<uint8_t> pixels(540 * 960 * 4);
  EXPECT_TRUE(screen.compose(pixels.data(), 540, 960, 540 * 4, vp));
  EXPECT_FALSE(screen.compose(pixels.data(), 540, 960, 540 * 4, vp)) << "an idle scene costs nothing";
  const size_t before = renderer_->rasterized();
  clip("layer").set_visible(false);
  EXPECT_TRUE(screen.stale(540, 960, vp));
  EXPECT_TRUE(screen.compose(pixels.data(), 540, 960, 540 * 4, vp));
  EXPECT_EQ(renderer_->rasterized(), before);
  EXPECT_TRUE(screen.stale(1080, 1920, screen.fit(1080, 1920))) << "a new size";
  EXPECT_FALSE(screen.stale(540, 960, vp));
  screen.invalidate();
  EXPECT_TRUE(screen.stale(540, 960, vp));
  EXPECT_THROW(screen.compose(pixels.data(), 540, 960, 100, vp), std::invalid_argument);
}

TEST_F(Screen, LetterboxesTheGameAtTheWindowsPixelSize) {
  // A wide window: the 540x960 game at scale 1.5 (810x1440), centred with black bars.
  build({{"layer", "square", 0, 0}});
  render::ScreenCompositor screen(*renderer_, *scene_);
  const Viewport vp = screen.fit(1000, 1440);
  EXPECT_DOUBLE_EQ(vp.scale, 1.5);
  EXPECT_DOUBLE_EQ(vp.offset_x, 95);
  EXPECT_DOUBLE_EQ(vp.offset_y, 0);
  std::vector<uint8_t> pixels(1000 * 1440 * 4);
  ASSERT_TRUE(screen.compose(pixels.data(), 1000, 1440, 1000 * 4, vp));
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, 1000, 1440, 4000);
  Surface view(s);
  const Pixel bar = pixel_at(view, 94, 100), game = pixel_at(view, 95 + 100, 100);
  const Pixel art = pixel_at(view, 95, 0), edge = pixel_at(view, 95 + 29, 29),
              past = pixel_at(view, 95 + 30, 29);
  EXPECT_EQ(bar.a, 255);
  EXPECT_EQ(bar.r + bar.g + bar.b, 0) << "black bars";
  EXPECT_EQ(game.r + game.g + game.b, 3 * 255) << "white stage";
  EXPECT_EQ(art.b, 0xcc);
  EXPECT_EQ(edge.b, 0xcc);
  EXPECT_EQ(past.r, 255) << "the square ends on a whole pixel at scale 1.5";
}

TEST_F(Screen, NothingOfTheGameShowsInTheBars) {
  // A layer half off the left edge of the game (as a zoomed figure or a sliding drawer can be).
  build({{"layer", "square", -10, 100}});
  render::ScreenCompositor screen(*renderer_, *scene_);
  const Viewport vp = screen.fit(1000, 1440);
  std::vector<uint8_t> pixels(1000 * 1440 * 4);
  ASSERT_TRUE(screen.compose(pixels.data(), 1000, 1440, 1000 * 4, vp));
  Surface view(cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, 1000, 1440, 4000));
  const Pixel in_bar = pixel_at(view, 88, 160), in_game = pixel_at(view, 100, 160);
  EXPECT_EQ(in_bar.r + in_bar.g + in_bar.b, 0) << "the bar stays black where the layer reaches past the game";
  EXPECT_EQ(in_game.b, 0xcc) << "the part inside the game is drawn";
}

}  // namespace
}  // namespace render_test
