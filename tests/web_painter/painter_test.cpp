// The web painter's cache between the lists that wait for rasters on the same turns: the screen
// and a picture, under a bound the zoomed screen alone nearly fills. The page is a fake that
// makes each raster asked for when the test hands it over, one at a time as the browser does.
#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "platform/web/page.h"
#include "platform/web/web_painter.h"
#include "render/walk.h"
#include "scene/manifest.h"
#include "scene/scene.h"

namespace {

// What the page was asked to do.
struct FakePage {
  using Raster = std::tuple<std::string, std::string, double, double, double, double, int, int>;
  std::deque<int> making;      // rasters asked for and not yet made, oldest first
  std::map<Raster, int> made;  // how often each raster was asked for
  std::vector<int> encodes;    // pictures waiting for their JPEG
  std::map<int, int> draws;    // rasters drawn, by target
};
FakePage* page = nullptr;

}  // namespace

extern "C" {
void dressup_raster(int handle, const char* file, const char* id, double sx, double sy, double tx, double ty,
                    int width, int height) {
  page->making.push_back(handle);
  ++page->made[{file, id, sx, sy, tx, ty, width, height}];
}
void dressup_release(int) {}
void dressup_tint(int, int, double, double, double) {}
void dressup_read_pixels(int, uint8_t*) {}
void dressup_from_pixels(int, const uint8_t*, int, int) {}
int dressup_begin(int target, int, int) {
  page->draws[target] = 0;
  return 0;
}
void dressup_fill(int, int, int, int, int, int, int, int) {}
void dressup_clip_rects(int, const int*, int) {}
void dressup_unclip(int) {}
void dressup_draw(int target, int, int, int, double) {
  ++page->draws[target];
}
void dressup_draw_scaled(int target, int, double, double, double, double, double) {
  ++page->draws[target];
}
int dressup_composes_runs() {
  return 1;
}
void dressup_run_begin(int, int) {}
void dressup_run_end(int target, double, double, double, double) {
  ++page->draws[target];
}
void dressup_encode(int, int, int id) {
  page->encodes.push_back(id);
}
}

namespace {

// A figure of ten parts, and an ad shown over the screen apart from the game, as the page shows
// its house ads.
const char* kGame = R"({
  "root": "root",
  "drawings": {
    "p0": {"file": "art/figure.svg"}, "p1": {"file": "art/figure.svg"}, "p2": {"file": "art/figure.svg"},
    "p3": {"file": "art/figure.svg"}, "p4": {"file": "art/figure.svg"}, "p5": {"file": "art/figure.svg"},
    "p6": {"file": "art/figure.svg"}, "p7": {"file": "art/figure.svg"}, "p8": {"file": "art/figure.svg"},
    "p9": {"file": "art/figure.svg"}, "pressed": {"file": "art/buttons.svg"}, "ad": {"file": "art/ad.svg"},
    "q0": {"file": "art/other.svg"}, "q1": {"file": "art/other.svg"}, "q2": {"file": "art/other.svg"}
  },
  "classes": {
    "root": {"frames": 1, "items": [
      {"name": "p0", "drawing": "p0"}, {"name": "p1", "drawing": "p1"}, {"name": "p2", "drawing": "p2"},
      {"name": "p3", "drawing": "p3"}, {"name": "p4", "drawing": "p4"}, {"name": "p5", "drawing": "p5"},
      {"name": "p6", "drawing": "p6"}, {"name": "p7", "drawing": "p7"}, {"name": "p8", "drawing": "p8"},
      {"name": "p9", "drawing": "p9"}, {"name": "pressed", "drawing": "pressed", "x": 400, "y": 400},
      {"name": "ad", "drawing": "ad"},
      {"name": "q0", "drawing": "q0"}, {"name": "q1", "drawing": "q1"}, {"name": "q2", "drawing": "q2"}
    ]}
  }
})";
const char* kInks = R"({"p0": [0, 0, 100, 100], "p1": [0, 0, 100, 100], "p2": [0, 0, 100, 100],
  "p3": [0, 0, 100, 100], "p4": [0, 0, 100, 100], "p5": [0, 0, 100, 100], "p6": [0, 0, 100, 100],
  "p7": [0, 0, 100, 100], "p8": [0, 0, 100, 100], "p9": [0, 0, 100, 100], "pressed": [0, 0, 40, 40],
  "ad": [0, 0, 100, 20], "q0": [0, 0, 100, 100], "q1": [0, 0, 100, 100], "q2": [0, 0, 100, 100]})";
// The ink table as the start-up file holds it.
const scene::CborDocument kInkTable(nlohmann::json::to_cbor(nlohmann::json::parse(kInks)));

// The zoomed figure on a phone at ratio 3.
constexpr double kZoomed = 4.33;
constexpr int kScreen = 2400;

struct PainterCache : ::testing::Test {
  FakePage fake;
  scene::Catalog cat = scene::parse_manifest(kGame, "test.json");
  std::unique_ptr<scene::Scene> s;
  std::vector<render::DrawItem> screen, ads;
  int screens_drawn = 0;

  void SetUp() override {
    page = &fake;
    s = std::make_unique<scene::Scene>(cat);
    s->start();
    s->root().at("pressed").set_visible(false);
    s->root().at("ad").set_visible(false);  // not in the game's list, walked apart
    for (const char* part : {"q0", "q1", "q2"}) s->root().at(part).set_visible(false);  // another outfit's
  }
  void TearDown() override { page = nullptr; }

  void plan(render::InkSource& ink, double zoom = kZoomed) {
    screen.clear();
    ads.clear();
    render::walk(s->root(), {zoom, 0, 0}, kScreen, kScreen, nullptr, ink, screen);
    render::walk(s->root().at("ad"), {zoom, 0, 0}, kScreen, kScreen, nullptr, ink, ads);
  }

  // A turn as the page's device takes it while a new screen waits: both of its lists asked for,
  // painted once both are at hand; then the pictures waiting; then the turn's end.
  void turn(platform::web::WebPainter& painter, platform::web::WebPicture& picture, bool& screen_waits) {
    if (screen_waits) {
      const bool game = painter.ready(screen), over = painter.ready(ads);
      if (game && over) {
        painter.begin(0, kScreen, kScreen);
        painter.paint(0, screen, 0, 0);
        painter.paint(0, ads, 0, 0);
        ++screens_drawn;
        screen_waits = false;
      }
    }
    picture.resume();
    painter.end_turn();
  }

  // Hands over the rasters being made one at a time, a turn after each, at most `limit` of them.
  void arrive(platform::web::WebPainter& painter, platform::web::WebPicture& picture, bool& screen_waits,
              int limit) {
    for (int n = 0; n < limit && !fake.making.empty(); ++n) {
      const int handle = fake.making.front();
      fake.making.pop_front();
      painter.raster_done(handle, true);
      turn(painter, picture, screen_waits);
    }
  }

  // Bytes of the zoomed screen's rasters and of the picture's.
  std::pair<size_t, size_t> sizes() {
    FakePage probe;
    page = &probe;
    platform::web::WebPainter painter(cat, kInkTable.root(), std::numeric_limits<size_t>::max());
    plan(painter);
    painter.ready(screen);
    painter.ready(ads);
    const size_t on_screen = painter.cache_bytes();
    std::vector<render::DrawItem> items;
    render::walk(s->root(), {}, 540, 540, nullptr, painter, items);
    painter.ready(items);
    page = &fake;
    return {on_screen, painter.cache_bytes() - on_screen};
  }
};

TEST_F(PainterCache, APictureComesAndTheScreenDrawsAgainWhenTheScreenNearlyFillsTheCache) {
  const auto [on_screen, in_picture] = sizes();
  ASSERT_GT(on_screen, 10 * in_picture);  // the screen at its scale dwarfs the picture at 1
  // Either alone fits; the two together do not.
  platform::web::WebPainter painter(cat, kInkTable.root(), on_screen + in_picture / 2);
  platform::web::WebPicture picture(painter);
  bool screen_waits = true;
  plan(painter);
  turn(painter, picture, screen_waits);
  arrive(painter, picture, screen_waits, 100);
  ASSERT_EQ(screens_drawn, 1);

  // The save button pressed: a new screen with the button's pressed look, and the picture.
  s->root().at("pressed").set_visible(true);
  plan(painter);
  screen_waits = true;
  bool saved = false;
  picture.capture_jpeg(s->root(), 540, 540, 90, [&](std::vector<uint8_t>) { saved = true; });
  turn(painter, picture, screen_waits);
  arrive(painter, picture, screen_waits, 200);
  EXPECT_TRUE(fake.making.empty()) << fake.making.size() << " rasters still being made after 200 arrivals";
  ASSERT_EQ(fake.encodes.size(), 1u) << "no picture was painted";
  painter.encoded(fake.encodes[0], {0xff, 0xd8, 0xff});
  EXPECT_TRUE(saved);
  EXPECT_EQ(fake.draws[1], 11) << "the picture misses some of the ten parts and the button";
  EXPECT_EQ(screens_drawn, 2) << "the screen never drew again";
  for (const auto& [raster, asked] : fake.made)
    EXPECT_EQ(asked, 1) << std::get<1>(raster) << " at scale " << std::get<2>(raster) << " was made " << asked
                        << " times";

  // The picture done and the screen moved on, the cache is back within its bound.
  s->root().at("pressed").set_visible(false);
  plan(painter);
  screen_waits = true;
  turn(painter, picture, screen_waits);
  turn(painter, picture, screen_waits);
  EXPECT_EQ(screens_drawn, 3);
  EXPECT_LE(painter.cache_bytes(), on_screen + in_picture / 2);
}

// A zoom keeps the figure as it was for the way back past the bound; parts replaced while
// zoomed (a shuffle there) are never drawn again, and the cache must not keep them.
TEST_F(PainterCache, PartsReplacedWhileZoomedLeaveTheWayBack) {
  // Room for the zoomed figure and most, not all, of the figure unzoomed.
  const auto [zoomed, unzoomed] = sizes();
  const size_t bound = zoomed + unzoomed * 17 / 20;
  platform::web::WebPainter painter(cat, kInkTable.root(), bound);
  platform::web::WebPicture picture(painter);
  // A screen with the ad over it: at once when their rasters or stand-ins for them are at hand,
  // as the device paints.
  auto show = [&](double zoom) {
    plan(painter, zoom);
    for (int n = 0; n < 400; ++n) {
      painter.ready(screen);
      painter.ready(ads);
      if (painter.presentable(screen) && painter.presentable(ads)) {
        painter.begin(0, kScreen, kScreen);
        for (const auto* list : {&screen, &ads})
          for (const auto& item : *list) static_cast<void>(painter.painted(item));
        painter.paint(0, screen, 0, 0);
        painter.paint(0, ads, 0, 0);
      }
      painter.end_turn();
      if (fake.making.empty() && painter.ready(screen) && painter.ready(ads)) return;
      painter.raster_done(fake.making.front(), true);
      fake.making.pop_front();
    }
    FAIL() << "the screen never came sharp";
  };
  show(1);
  show(kZoomed);  // the unzoomed figure stretched first: the way back
  for (int i = 0; i < 10; ++i) s->root().at("p" + std::to_string(i)).set_visible(i >= 3);
  for (const char* part : {"q0", "q1", "q2"}) s->root().at(part).set_visible(true);
  show(kZoomed);
  EXPECT_LE(painter.cache_bytes(), bound);
  // The parts kept zoom back sharp at once.
  plan(painter, 1);
  for (size_t i = 0; i < screen.size(); ++i)
    if (screen[i].drawing->id[0] == 'p') EXPECT_TRUE(painter.ready({screen[i]})) << screen[i].drawing->id;
}

}  // namespace
