// Pixel probes of composited images.
#include <cmath>

#include "render/screen_ahead.h"
#include "render/svg_library.h"

#include "tests/render/render_fixture.h"

namespace render_test {
namespace {

using render::Viewport;

// The art's own colour of square and disc.
constexpr Pixel kArt{255, 0x33, 0x66, 0xcc};
constexpr Pixel kWhite{255, 255, 255, 255};

void expect_near(const Pixel& got, const Pixel& want, int tol, const std::string& where) {
  EXPECT_NEAR(got.a, want.a, tol) << where;
  EXPECT_NEAR(got.r, want.r, tol) << where;
  EXPECT_NEAR(got.g, want.g, tol) << where;
  EXPECT_NEAR(got.b, want.b, tol) << where;
}

scene::ColorSettings tint(uint32_t rgb, double alpha_mul = 1) {
  scene::ColorSettings c;
  c.set_tint(rgb);
  c.alpha_mul = alpha_mul;
  return c;
}

using Compositor = Stage;

TEST_F(Compositor, TintFillsTheLayersShapeAndNothingElse) {
  build({{"layer", "disc", 100, 100}});
  clip("layer").set_color(tint(0x00ff00));
  Surface s(draw_root(200, 200));
  expect_near(pixel_at(s, 110, 110), {255, 0, 255, 0}, 0, "centre");
  expect_near(pixel_at(s, 102, 110), {255, 0, 255, 0}, 0, "inside the left edge");
  expect_near(pixel_at(s, 100, 100), kWhite, 0, "box corner outside the circle");
  expect_near(pixel_at(s, 90, 90), kWhite, 0, "beyond the box");
  // The soft edge keeps the circle's coverage: only green mixes with the white there.
  const Pixel edge = pixel_at(s, 110, 100);
  EXPECT_EQ(edge.g, 255);
  EXPECT_EQ(edge.r, edge.b);
  EXPECT_GT(edge.r, 0);
  EXPECT_LT(edge.r, 255);

  clip("layer").clear_color();
  Surface cleared(draw_root(200, 200));
  expect_near(pixel_at(cleared, 110, 110), kArt, 0, "no tint shows the art's own colour");
}

TEST_F(Compositor, TintKeepsTheArtsAlphaAndTakesTheAlphaMultiplier) {
  // half is red at 50%; a blue tint over white gives half blue, and an alpha multiplier halves it again.
  struct Case {
    double alpha_mul;
    Pixel want;
  };
  for (const Case& c : {Case{1, {255, 128, 128, 255}}, Case{0.5, {255, 191, 191, 255}}, Case{0, kWhite}}) {
    build({{"layer", "half", 0, 0}});
    clip("layer").set_color(tint(0x0000ff, c.alpha_mul));
    Surface s(draw_root(40, 40));
    expect_near(pixel_at(s, 10, 10), c.want, 1, "alpha_mul " + std::to_string(c.alpha_mul));
  }
}

TEST_F(Compositor, GeneralColourSettingsAreExact) {
  struct Case {
    const char* what;
    scene::ColorSettings color;
    Pixel want;
  };
  scene::ColorSettings mixed;
  mixed.red_mul = 0.5;
  mixed.green_off = 100;
  mixed.blue_mul = 0.5;
  mixed.blue_off = 10;
  scene::ColorSettings inverted;
  inverted.red_mul = inverted.green_mul = inverted.blue_mul = -1;
  inverted.red_off = inverted.green_off = inverted.blue_off = 255;
  scene::ColorSettings faded;  // half alpha by offset: over white each channel moves halfway up
  faded.alpha_off = -127.5;
  scene::ColorSettings clamped;
  clamped.red_mul = 4;
  clamped.blue_off = -300;
  const Case cases[] = {
      {"multipliers and offsets", mixed, {255, 26, 202, 112}},
      {"negative multipliers", inverted, {255, 0xcc, 0x99, 0x33}},
      {"alpha offset", faded, {255, 153, 178, 230}},
      {"held in 0..255", clamped, {255, 204, 102, 0}},
  };
  for (const Case& c : cases) {
    build({{"layer", "square", 0, 0}});
    clip("layer").set_color(c.color);
    Surface s(draw_root(40, 40));
    expect_near(pixel_at(s, 10, 10), c.want, 1, c.what);
  }
}

TEST_F(Compositor, ColourSettingsConcatenateDownTheTree) {
  // The group's tint applies after the inner layer's own settings: a tint above anything wins,
  // but the inner alpha multiplier still counts.
  build({{"outer", "square", 0, 0, 1, true}});
  scene::ColorSettings inner;
  inner.red_mul = 0.5;
  inner.alpha_mul = 0.5;
  clip("outer.inner").set_color(inner);
  clip("outer").set_color(tint(0x000000));
  Surface s(draw_root(40, 40));
  expect_near(pixel_at(s, 10, 10), {255, 128, 128, 128}, 1, "black at half alpha over white");
}

TEST_F(Compositor, HiddenSubtreesAreNotDrawn) {
  struct Case {
    const char* hide;
    bool drawn;
  };
  for (const Case& c : {Case{"", true}, Case{"outer", false}, Case{"outer.inner", false}}) {
    build({{"outer", "square", 10, 10, 1, true}});
    if (*c.hide) clip(c.hide).set_visible(false);
    Surface s(draw_root(40, 40));
    expect_near(pixel_at(s, 20, 20), c.drawn ? kArt : kWhite, 0, std::string("hidden: ") + c.hide);
  }
  // Hiding the parent keeps the child's own flag: shown again, the child draws again.
  clip("outer.inner").set_visible(true);
  clip("outer").set_visible(false);
  clip("outer").set_visible(true);
  Surface s(draw_root(40, 40));
  expect_near(pixel_at(s, 20, 20), kArt, 0, "shown again");
}

TEST_F(Compositor, ZoomTwoIsDrawnFromTheVectors) {
  // A half-pixel bar at x 3: half coverage of pixel 3 at scale 1; at scale 2 it covers pixel 6
  // fully and leaves pixel 7 clean. An enlarged 1x raster would smear both to half.
  build({{"bar", "sliver", 0, 0}});
  Surface one(draw_root(20, 20));
  EXPECT_NEAR(pixel_at(one, 3, 5).r, 128, 2);
  clip("bar").set_scale(2, 2);
  Surface two(draw_root(20, 20));
  EXPECT_EQ(pixel_at(two, 6, 10).r, 0);
  EXPECT_EQ(pixel_at(two, 7, 10).r, 255);
  EXPECT_EQ(pixel_at(two, 5, 10).r, 255);
  // The same through the device scale instead of the clip's scale.
  clip("bar").set_scale(1, 1);
  Surface dev(draw_root(20, 20, Viewport{2, 0, 0}));
  EXPECT_EQ(pixel_at(dev, 6, 10).r, 0);
  EXPECT_EQ(pixel_at(dev, 7, 10).r, 255);
}

TEST_F(Compositor, RastersLandOnWholeDevicePixels) {
  // square is 20 wide: at an offset on the pixel grid its edges are hard, with no resampling blur.
  struct Case {
    double x, scale, offset;
    int first, last;  // first and last fully covered device column
  };
  const Case cases[] = {
      {10, 1, 0, 10, 29},
      {10, 1.5, 0, 15, 44},
      {7, 2, 3, 17, 56},
      {10.5, 2, 0, 21, 60},
  };
  for (const Case& c : cases) {
    build({{"layer", "square", c.x, 0}});
    Surface s(draw_root(80, 40, Viewport{c.scale, c.offset, 0}));
    const std::string where = "x " + std::to_string(c.x) + " scale " + std::to_string(c.scale);
    expect_near(pixel_at(s, c.first - 1, 5), kWhite, 0, where + " left of the edge");
    expect_near(pixel_at(s, c.first, 5), kArt, 0, where + " first column");
    expect_near(pixel_at(s, c.last, 5), kArt, 0, where + " last column");
    expect_near(pixel_at(s, c.last + 1, 5), kWhite, 0, where + " right of the edge");
  }
}

TEST_F(Compositor, QuarterPixelOffsetsAreRasterisedAtTheirPhase) {
  // At x 10.5 the square's left column is half covered and the next one full: the raster was
  // made for that phase, not moved by resampling a whole-pixel one.
  build({{"layer", "square", 10.5, 0}});
  Surface s(draw_root(40, 40));
  EXPECT_NEAR(pixel_at(s, 10, 5).b, (255 + 0xcc) / 2, 2);
  expect_near(pixel_at(s, 11, 5), kArt, 0, "first full column");
  expect_near(pixel_at(s, 30, 5), {255, (255 + 0x33) / 2, (255 + 0x66) / 2, (255 + 0xcc) / 2}, 2,
              "right edge");
}

TEST_F(Compositor, PoseAlphaFadesTheSubtree) {
  build({{"outer", "square", 0, 0, 1, true}});
  // Alpha comes from placements and key frames; set through a placement of our own.
  scene::ClipClass root = *catalog_.find_class("app_root");
  root.placements[0].pose.alpha = 0.5;
  catalog_.add_class(root);
  scene_ = std::make_unique<scene::Scene>(catalog_);
  scene_->start();
  Surface s(draw_root(40, 40));
  expect_near(pixel_at(s, 10, 10), {255, (255 + 0x33 + 1) / 2, (255 + 0x66 + 1) / 2, (255 + 0xcc + 1) / 2}, 1,
              "half alpha");
}

TEST_F(Compositor, HeldControlDrawsDarker) {
  build({{"button", "square", 0, 0}});
  clip("button").on(scene::Event::kPress, "noop", [](scene::Clip&) {});
  Surface up(draw_root(40, 40));
  scene_->pointer_down(10, 10);
  ASSERT_EQ(scene_->held(), &clip("button"));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
  Surface down(s);
  renderer_->draw(scene_->root(), down, Viewport{}, scene_->held());
  EXPECT_LT(pixel_at(down, 10, 10).b, pixel_at(up, 10, 10).b);
  EXPECT_EQ(pixel_at(down, 10, 10).a, 255);
}

TEST_F(Compositor, CacheKeepsRastersWithinItsBoundAndReusesThem) {
  build({{"a", "square", 0, 0}, {"b", "disc", 30, 0}});
  Surface first(draw_root(80, 40));
  const size_t made = renderer_->rasterized();
  EXPECT_EQ(made, 2u);
  Surface again(draw_root(80, 40));
  EXPECT_EQ(renderer_->rasterized(), made) << "a second frame draws from the cache";
  clip("a").set_color(tint(0xff0000));
  Surface tinted(draw_root(80, 40));
  EXPECT_EQ(renderer_->rasterized(), made) << "a tint draws through the cached raster";
  Surface zoomed(draw_root(160, 80, Viewport{2, 0, 0}));
  EXPECT_EQ(renderer_->rasterized(), made + 2) << "a new scale is rasterised anew";

  // A bound smaller than one raster: nothing is kept, yet everything is still drawn.
  build({{"a", "square", 0, 0}}, 64);
  Surface tiny(draw_root(40, 40));
  EXPECT_EQ(renderer_->cache_bytes(), 0u);
  expect_near(pixel_at(tiny, 10, 10), kArt, 0, "drawn without the cache");
  // A bound of about one raster: drawing many scales never holds more than the bound.
  const size_t bound = 6000;  // one raster of scale 1.75 (37 x 37 pixels), not two
  build({{"a", "square", 0, 0}}, bound);
  for (double scale : {1.0, 1.25, 1.5, 1.75}) {
    Surface s(draw_root(40, 40, Viewport{scale, 0, 0}));
    EXPECT_LE(renderer_->cache_bytes(), bound);
    expect_near(pixel_at(s, 5, 5), kArt, 0, "scale " + std::to_string(scale));
  }
}

TEST_F(Compositor, OffTargetDrawingsAreNotRasterised) {
  build({{"far", "square", 500, 500}, {"near", "square", 0, 0}});
  Surface s(draw_root(40, 40));
  EXPECT_EQ(renderer_->rasterized(), 1u);
  EXPECT_EQ(renderer_->painted(), 1u);
  EXPECT_EQ(renderer_->painted_area(), 21u * 21u)
      << "20x20, one pixel of antialiasing beyond, none off the target";
}

TEST_F(Compositor, RastersHoldOnlyWhatTheyShow) {
  // "clipped" is a 2000x2000 rectangle clipped to a 10x10 square: its ink box is the rectangle.
  build({{"big", "clipped", 0, 0}, {"edge", "square", -10, 30}});
  Surface s(draw_root(60, 60));
  EXPECT_LE(renderer_->painted_area(), 12u * 12u + 11u * 21u);
  expect_near(pixel_at(s, 25, 25), kArt, 0, "inside the clip");
  expect_near(pixel_at(s, 35, 25), kWhite, 0, "outside the clip");
  // The square half off the target's left edge keeps its right half, to the pixel.
  expect_near(pixel_at(s, 9, 40), kArt, 0, "last column on the target");
  expect_near(pixel_at(s, 10, 40), kWhite, 0, "past the square");
  // Moving the square fully onto the target makes it anew, whole.
  clip("edge").set_position(10, 30);
  Surface moved(draw_root(60, 60));
  expect_near(pixel_at(moved, 10, 40), kArt, 0, "first column, moved");
  expect_near(pixel_at(moved, 29, 40), kArt, 0, "last column, moved");
}

// A file that cannot be read is said once, however many drawings it was to hold.
TEST_F(Compositor, MissingArtIsReportedByName) {
  build({{"a", "square", 0, 0}});
  std::filesystem::create_directories(dir_ / "art" / "folder.svg");
  for (auto [id, file] :
       {std::pair{"ghost", "art/shapes.svg"}, std::pair{"lost", "art/missing.svg"},
        std::pair{"lost_too", "art/missing.svg"}, std::pair{"lost_three", "art/missing.svg"},
        std::pair{"nested", "art/folder.svg"}, std::pair{"nested_too", "art/folder.svg"}}) {
    scene::Drawing d;
    d.id = id;
    d.file = file;
    catalog_.add_drawing(d);
  }
  const auto faults = renderer_->verify_drawings();
  ASSERT_EQ(faults.size(), 3u) << ::testing::PrintToString(faults);
  EXPECT_NE(faults[0].find("ghost"), std::string::npos) << faults[0];
  EXPECT_NE(faults[0].find("art/shapes.svg"), std::string::npos) << faults[0];
  EXPECT_EQ(faults[1].rfind("art file 'art/missing.svg' cannot be read: ", 0), 0u) << faults[1];
  EXPECT_EQ(faults[2], "art file 'art/folder.svg' is a folder, not a file");
  EXPECT_EQ(render::verify_drawings(catalog_, dir_), faults) << "the check without a renderer says the same";

  // Drawing a clip whose art is missing throws rather than drawing a wrong picture.
  scene::ClipClass root = *catalog_.find_class("app_root");
  scene::Placement p;
  p.drawing = "ghost";
  root.placements.push_back(p);
  catalog_.add_class(root);
  scene_ = std::make_unique<scene::Scene>(catalog_);
  scene_->start();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
  Surface target(s);
  for (int threads : {1, 4}) {
    renderer_->set_raster_threads(threads);
    EXPECT_THROW(renderer_->draw(scene_->root(), target, Viewport{}), std::runtime_error) << threads;
  }
}

TEST_F(Compositor, WorkerThreadsDrawTheSameFrame) {
  std::vector<Item> items;
  const char* shapes[] = {"square", "half", "disc", "sliver", "word"};
  for (int i = 0; i < 24; ++i)
    items.push_back({"l" + std::to_string(i), shapes[i % 5], 7.25 * i, 3.5 * i, 1 + 0.25 * (i % 3)});
  std::vector<uint32_t> frames[2];
  size_t made[2] = {};
  for (int run = 0; run < 2; ++run) {
    build(items);
    renderer_->set_raster_threads(run == 0 ? 1 : 4);
    for (int i = 0; i < 24; i += 3) clip("l" + std::to_string(i)).set_color(tint(0x10a0f0, 0.75));
    Surface s(draw_root(240, 120, Viewport{1.5, 0.5, 0}));
    const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    frames[run].assign(px, px + 240 * 120);
    made[run] = renderer_->rasterized();
  }
  EXPECT_EQ(made[0], made[1]);
  EXPECT_GE(made[0], 20u);
  EXPECT_TRUE(frames[0] == frames[1]) << "a frame made on threads differs from one made on the caller's";
}

// While the root stands on its first frame, the screen of its second is made ahead (at the size
// the screen has last): the frame that goes over to it makes no raster and shows what a renderer
// that made nothing ahead shows.
// A root of two frames: one layer on the first, twelve others on the second.
void add_two_frame_root(scene::Catalog& catalog) {
  scene::ClipClass root;
  root.name = "app_root";
  root.frame_count = 2;
  const char* shapes[] = {"square", "half", "disc", "sliver", "word"};
  for (int i = 0; i < 13; ++i) {
    scene::Placement p;
    p.name = "l" + std::to_string(i);
    p.clip_class = std::string("show_") + shapes[i % 5];
    p.from = p.to = i == 0 ? 1 : 2;  // the first alone shows on frame 1
    p.pose.x = 31.25 * i;
    p.pose.y = 60.5 * i;
    p.pose.scale_x = p.pose.scale_y = 1 + 0.5 * (i % 4);
    root.placements.push_back(p);
  }
  catalog.add_class(root);
}

TEST_F(Compositor, TheRootsNextFrameIsMadeAheadWhileItsFirstShows) {
  build({});
  add_two_frame_root(catalog_);
  constexpr int kW = 270, kH = 480;
  std::vector<uint32_t> frames[2];
  size_t made[2] = {};
  for (int run = 0; run < 2; ++run) {
    restart(4);
    render::ScreenCompositor screen(*renderer_, *scene_);
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH));
    const Viewport vp = screen.fit(kW, kH);
    screen.compose(s, vp);
    render::NextScreenAhead ahead(*renderer_);
    if (run == 1) {
      ahead.after_frame(*scene_, kW, kH, vp);  // before the art is read: nothing planned yet
      (void)renderer_->verify_drawings();      // waits for the art
      ahead.after_frame(*scene_, 2 * kW, 2 * kH, screen.fit(2 * kW, 2 * kH));  // a size it then left
      ahead.after_frame(*scene_, kW, kH, vp);
      renderer_->wait_ahead();
    }
    const size_t before = renderer_->rasterized();
    scene_->root().show_frame(2);
    screen.compose(s, vp);
    made[run] = renderer_->rasterized() - before;
    const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    frames[run].assign(px, px + kW * kH);
  }
  EXPECT_GE(made[0], 10u) << "without the screen made ahead, the frame makes its rasters";
  EXPECT_EQ(made[1], 0u) << "rasters the frame made although they were asked for ahead";
  EXPECT_TRUE(frames[0] == frames[1]) << "the frame made ahead differs from the one made on the spot";
}

// Once the root has gone from its first frame to its second, the first's rasters leave the
// cache and the second's stay.
TEST_F(Compositor, TheFirstFramesRastersGoOnceTheSecondShows) {
  build({});
  add_two_frame_root(catalog_);
  restart(4);
  render::ScreenCompositor screen(*renderer_, *scene_);
  constexpr int kW = 270, kH = 480;
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH));
  const Viewport vp = screen.fit(kW, kH);
  render::NextScreenAhead ahead(*renderer_);
  screen.compose(s, vp);
  ahead.after_frame(*scene_, kW, kH, vp);
  scene_->root().show_frame(2);
  scene_->root().at("l3").set_color(scene::ColorSettings{0.5, 1, 1, 1, 0, 40, 0, 0});
  screen.compose(s, vp);
  const size_t held = renderer_->cache_bytes();
  ahead.after_frame(*scene_, kW, kH, vp);
  const size_t kept = renderer_->cache_bytes();
  EXPECT_LT(kept, held) << "the first frame's raster stayed";

  const size_t before = renderer_->rasterized();
  screen.invalidate();
  screen.compose(s, vp);
  EXPECT_EQ(renderer_->rasterized(), before) << "a raster the second frame shows was dropped";
  EXPECT_EQ(renderer_->cache_bytes(), kept) << "a recoloured copy the second frame shows was dropped";
  scene_->root().show_frame(1);
  screen.compose(s, vp);
  EXPECT_EQ(renderer_->rasterized(), before + 1) << "the first frame's raster was kept";
}

// While the screen stands still, its look at the other zoom is made ahead: the press that zooms
// then makes no raster and draws what it draws without. The look leaves the scene as it found
// it, and a press that comes before the work ahead is done draws the same.
TEST_F(Compositor, TheOtherZoomIsMadeAheadWhileTheScreenStandsStill) {
  build({});
  scene::ClipClass doll;
  doll.name = "figure";
  const char* shapes[] = {"square", "half", "disc", "sliver", "word"};
  for (int i = 0; i < 10; ++i) {
    scene::Placement p;
    p.name = "l" + std::to_string(i);
    p.clip_class = std::string("show_") + shapes[i % 5];
    p.pose.x = 17.25 * i;
    p.pose.y = 23.5 * i;
    doll.placements.push_back(p);
  }
  catalog_.add_class(doll);
  scene::ClipClass root;
  root.name = "app_root";
  scene::Placement p;
  p.name = "doll";
  p.clip_class = "figure";
  p.pose.x = 40;
  p.pose.y = 60;
  root.placements.push_back(p);
  catalog_.add_class(root);
  constexpr int kW = 270, kH = 480;
  enum Run { kNone, kWaited, kPressedAtOnce };
  std::vector<uint32_t> frames[3];
  size_t made[3] = {};
  for (int run : {kNone, kWaited, kPressedAtOnce}) {
    restart(4);
    render::ScreenCompositor screen(*renderer_, *scene_);
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH));
    const Viewport vp = screen.fit(kW, kH);
    screen.compose(s, vp);
    (void)renderer_->verify_drawings();
    render::OtherZoomAhead ahead(*renderer_, {"doll", 1, 2});
    if (run != kNone) {
      ahead.when_idle(*scene_, kW, kH, vp);
      EXPECT_FALSE(screen.stale(kW, kH, vp)) << "the look ahead left the screen to be drawn again";
      EXPECT_EQ(clip("doll").pose().scale_x, 1.0) << "the look ahead left the zoom changed";
    }
    if (run == kWaited) renderer_->wait_ahead();
    const size_t before = renderer_->rasterized();
    clip("doll").set_scale(2, 2);
    screen.compose(s, vp);
    made[run] = renderer_->rasterized() - before;
    const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    frames[run].assign(px, px + kW * kH);
  }
  EXPECT_GE(made[kNone], 5u) << "without the zoom made ahead, the frame makes its rasters";
  EXPECT_EQ(made[kWaited], 0u) << "rasters the zoom made although they were asked for ahead";
  EXPECT_TRUE(frames[kNone] == frames[kWaited])
      << "the zoom made ahead differs from the one made on the spot";
  EXPECT_TRUE(frames[kNone] == frames[kPressedAtOnce]) << "a zoom pressed during the work ahead differs";
}

}  // namespace
}  // namespace render_test
