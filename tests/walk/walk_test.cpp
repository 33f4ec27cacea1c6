// The walk decides for every painter what is drawn where; these cases pin down the decisions a
// painter could otherwise get wrong on its own: order, hiding, culling, windows, phases, colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/walk.h"
#include "scene/manifest.h"

namespace {

// root holds a backdrop, a group `g` (at 10.3, 20) holding `a` and `b`, and `far` off to the right.
const char* kTree = R"({
  "root": "root",
  "drawings": {
    "back": {"file": "art/x.svg"}, "a": {"file": "art/x.svg"}, "b": {"file": "art/x.svg"},
    "far": {"file": "art/x.svg", "hit": [0, 0, 10, 10]}
  },
  "classes": {
    "root": {"frames": 1, "items": [
      {"name": "back", "drawing": "back"},
      {"name": "g", "class": "group", "x": 10.3, "y": 20},
      {"name": "far", "drawing": "far", "x": 90, "y": 5}
    ]},
    "group": {"frames": 1, "items": [
      {"name": "a", "drawing": "a"},
      {"name": "b", "drawing": "b", "x": 5}
    ]}
  }
})";

// Every drawing's ink is a 10 x 10 square at its origin.
struct SquareInk : render::InkSource {
  render::Box ink(const scene::Drawing&) override { return {0, 0, 10, 10}; }
};

struct Walk : ::testing::Test {
  scene::Catalog cat = scene::parse_manifest(kTree, "test.json");
  std::unique_ptr<scene::Scene> s;
  SquareInk ink;
  void SetUp() override {
    s = std::make_unique<scene::Scene>(cat);
    s->start();
  }
  std::vector<render::DrawItem> run(const render::Viewport& vp, int w = 100, int h = 100,
                                    const scene::Clip* held = nullptr) {
    std::vector<render::DrawItem> out;
    render::walk(s->root(), vp, w, h, held, ink, out);
    return out;
  }
  static std::vector<std::string> ids(const std::vector<render::DrawItem>& items) {
    std::vector<std::string> r;
    for (const auto& i : items) r.push_back(i.drawing->id);
    return r;
  }
};

TEST_F(Walk, PaintsInTreeOrderAndLeavesOutHiddenAndTransparentSubtrees) {
  EXPECT_EQ(ids(run({})), (std::vector<std::string>{"back", "a", "b", "far"}));
  s->root().at("g.a").set_visible(false);
  scene::ColorSettings gone;
  gone.alpha_mul = 0;
  s->root().at("far").set_color(gone);
  EXPECT_EQ(ids(run({})), (std::vector<std::string>{"back", "b"}));
  s->root().at("g").set_visible(false);
  EXPECT_EQ(ids(run({})), (std::vector<std::string>{"back"}));
}

TEST_F(Walk, PlacesOnWholePixelsWithTheRestAsAPhase) {
  const auto items = run({2, 0.5, 0});  // g lands at 0.5 + 10.3 * 2 = 21.1 -> 21 and a quarter-ish
  const auto& a = items[1];
  EXPECT_EQ(a.drawing->id, "a");
  EXPECT_EQ(a.x, 21);
  EXPECT_EQ(a.phase_x, 0);  // 21.1 rounds to 21.0 on the quarter grid
  EXPECT_EQ(a.y, 40);
  EXPECT_DOUBLE_EQ(a.sx, 2);
  const auto& b = items[2];  // 0.5 + (10.3 + 5) * 2 = 31.1
  EXPECT_EQ(b.x, 31);
  const auto shifted = run({1, 0.3, 0});  // g at 10.6: 10 and two quarters
  EXPECT_EQ(shifted[1].x, 10);
  EXPECT_EQ(shifted[1].phase_x, 2);
}

TEST_F(Walk, CutsDrawingsOffTheTargetAndWindowsThoseAcrossItsEdge) {
  struct Case {
    int width;
    bool far_listed, far_windowed;
    int window_x1;
  };
  // far spans pixels 89..101 (its ink widened by one pixel for antialiasing).
  for (const Case c : {Case{120, true, false, 0}, Case{95, true, true, 5}, Case{89, false, false, 0}}) {
    const auto items = run({}, c.width, 100);
    const render::DrawItem* far = nullptr;
    for (const auto& i : items)
      if (i.drawing->id == "far") far = &i;
    ASSERT_EQ(far != nullptr, c.far_listed) << c.width;
    if (!far) continue;
    EXPECT_EQ(far->windowed, c.far_windowed) << c.width;
    if (far->windowed) {
      EXPECT_EQ(far->window, (render::PixelRect{-1, -1, c.window_x1, 11})) << c.width;
    }
  }
}

TEST_F(Walk, ColourSettingsConcatenateAndTheHeldControlIsDarkened) {
  scene::ColorSettings tint;
  tint.set_tint(0x336699);
  tint.alpha_mul = 0.5;
  s->root().at("g").set_color(tint);
  const auto items = run({}, 100, 100, &s->root().at("g.b"));
  EXPECT_EQ(items[1].path, render::ColorPath::kTint);
  EXPECT_EQ(items[1].color, tint);
  // The held control keeps its tint, darkened.
  EXPECT_EQ(items[2].path, render::ColorPath::kTint);
  EXPECT_DOUBLE_EQ(items[2].color.red_mul, 0);
  EXPECT_DOUBLE_EQ(items[2].color.blue_off, 0x99 * render::kPressedShade);
  EXPECT_EQ(items[0].path, render::ColorPath::kPlain);
}

TEST(ScreenPlan, LetterboxesTheGameAndWalksItsOwnPixels) {
  scene::Catalog cat = scene::parse_manifest(kTree, "test.json");
  cat.stage_width = 100;
  cat.stage_height = 200;
  scene::Scene s(cat);
  s.start();
  SquareInk ink;
  const render::Viewport vp = render::fit(300, 200, 100, 200);  // bars left and right
  EXPECT_EQ(vp, (render::Viewport{1, 100, 0}));
  render::ScreenPlan plan;
  render::plan_screen(s, 300, 200, vp, ink, plan);
  EXPECT_EQ(plan.area, (render::PixelRect{100, 0, 200, 200}));
  ASSERT_FALSE(plan.items.empty());
  EXPECT_EQ(plan.items[0].x, 0);  // relative to the game's own pixels
  // `far` at x 90 reaches past the game's right edge into the bar: only its window in the game.
  EXPECT_TRUE(plan.items.back().windowed);
  EXPECT_EQ(plan.items.back().window.x1, 10);
  EXPECT_NE(render::stamp(s, 300, 200, vp), render::stamp(s, 301, 200, vp));
}

// Once a screen is up, a painter may leave out what may come later while its raster is made; the
// stage's own drawings must not be among them, or a shuffle would show a half-changed figure.
TEST(WalkLater, AllButTheStageMayComeLaterAndControlsEverywhere) {
  const char* tree = R"({
    "root": "root",
    "drawings": {"panel": {"file": "art/x.svg"}, "fig": {"file": "art/x.svg"},
                 "swatch": {"file": "art/x.svg", "hit": [0, 0, 10, 10]}},
    "classes": {
      "root": {"frames": 1, "items": [
        {"name": "panel", "drawing": "panel"},
        {"name": "%s", "class": "stage"},
        {"name": "swatch", "drawing": "swatch", "x": 20}
      ]},
      "stage": {"frames": 1, "items": [
        {"name": "fig", "drawing": "fig"},
        {"name": "btn", "drawing": "swatch", "x": 40}
      ]}
    }
  })";
  struct Case {
    std::string stage_name;
    std::map<std::string, bool> later;  // by the clip's name
  };
  const Case cases[] = {
      {"scenario", {{"panel", true}, {"fig", false}, {"btn", true}, {"swatch", true}}},
      // Without a stage (an ad, a screen of its own) only the controls may.
      {"other", {{"panel", false}, {"fig", false}, {"btn", true}, {"swatch", true}}},
  };
  for (const Case& c : cases) {
    char json[2048];
    std::snprintf(json, sizeof json, tree, c.stage_name.c_str());
    scene::Catalog cat = scene::parse_manifest(json, "test.json");
    scene::Scene s(cat);
    s.start();
    scene::Clip& stage = *s.root().child(c.stage_name);
    stage.child("btn")->on(scene::Event::kPress, "pick", [](scene::Clip&) {});
    s.root().child("swatch")->on(scene::Event::kClick, "pick", [](scene::Clip&) {});
    SquareInk ink;
    std::vector<render::DrawItem> out;
    render::walk(s.root(), render::Viewport{}, 100, 100, nullptr, ink, out);
    ASSERT_EQ(out.size(), 4u) << c.stage_name;
    const char* names[] = {"panel", "fig", "btn", "swatch"};
    for (size_t i = 0; i < out.size(); ++i)
      EXPECT_EQ(out[i].later, c.later.at(names[i])) << c.stage_name << ": " << names[i];
  }
}

}  // namespace
