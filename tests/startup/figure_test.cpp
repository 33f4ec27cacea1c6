#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/install.h"
#include "scene/figure_parts.h"
#include "scene/manifest.h"
#include "scene/scene.h"
#include "tests/startup/world.h"
#include "tests/support/harness.h"

namespace {

using startup_test::figure_table;
using testing_support::Harness;

// What the start state shows of one part clip and of each of its layers.
struct Look {
  bool part_shown;
  bool layers_shown;
};

Look start_look(const std::string& part, const std::string& layer) {
  static const std::set<std::string> kOff = {
      "tops",   "bottoms", "skirt", "shoes",    "socks",        "bag", "gloves_front", "gloves_back",
      "weapon", "masks",   "gem",   "gem_nose", "gem_forehead", "hat", "ribbon",       "wings"};
  if (part == "glasses_front" || part == "glasses_back") return {false, true};  // layers as placed
  if (kOff.count(part)) return {true, false};
  if (layer.ends_with("_hl") || layer.ends_with("_stripes")) return {true, false};
  return {true, true};
}

TEST(Figure, StartStateMatchesTheTable) {
  Harness h({.assets = startup_test::world_dir()});
  h.to_stage();
  scene::Clip& doll = h.clip("scenario.doll");
  EXPECT_EQ(doll.children().size(), figure_table().size());
  for (const auto& p : figure_table()) {
    scene::Clip& part = doll.at(p.part);
    const Look part_look = start_look(p.part, "");
    EXPECT_EQ(part.visible(), part_look.part_shown) << p.part;
    EXPECT_EQ(part.current_frame(), 1) << p.part;
    EXPECT_TRUE(part.color().is_identity()) << p.part;
    for (const auto& l : p.layers) {
      scene::Clip& layer = part.at(l);
      EXPECT_EQ(layer.visible(), start_look(p.part, l).layers_shown) << l;
      EXPECT_EQ(layer.current_frame(), 1) << l << ": every part starts on style 1";
      EXPECT_EQ(layer.frame_count(), p.frames) << l;
      EXPECT_TRUE(layer.color().is_identity()) << l << ": no tint at the start";
    }
  }
  EXPECT_EQ(doll.pose().scale_x, 1);
  EXPECT_EQ(doll.pose().scale_y, 1);
  // Nothing on the stage outside the figure is set: the backgrounds stand as the art places them.
  EXPECT_FALSE(h.clip("scenario.bg01").visible());
  EXPECT_TRUE(h.clip("scenario.bg02").visible());
}

TEST(Figure, EveryTintableLayerStartsUntinted) {
  Harness h({.assets = startup_test::world_dir()});
  h.to_stage();
  for (auto path : scene::kTintableLayers) EXPECT_FALSE(h.clip(path).color().tint().has_value()) << path;
}

TEST(Figure, StartScriptRunsOnceWhenTheFigureIsMade) {
  Harness h({.assets = startup_test::world_dir()});
  h.to_title();
  scene::Clip& hl = h.clip("scenario.doll.hairs.hair_hl");
  hl.set_visible(true);
  h.clip("scenario.doll.bra").set_visible(false);
  h.press("intro_screen.play_btn");
  h.advance_frames(300);
  EXPECT_TRUE(hl.visible()) << "the figure never plays, so its script never runs again";
  EXPECT_FALSE(h.clip("scenario.doll.bra").visible());
}

// What the game needs of the figure's art: each fault names the clip class and the child.
TEST(Figure, ArtThatBreaksTheTableIsNamed) {
  const scene::Catalog good = scene::load_manifest(startup_test::world_dir());
  struct Case {
    const char* what;
    std::function<void(scene::Catalog&)> brk;
    std::string fault;
  };
  auto shorten = [](const char* cls, int frames) {
    return [cls, frames](scene::Catalog& c) {
      auto k = *c.find_class(cls);
      k.frame_count = frames;
      c.add_class(k);
    };
  };
  const std::vector<Case> cases = {
      {"tops with 32 styles", shorten("world_tops_color01", 32),
       "child 'scenario.doll.tops.tops_color01' (clip class "
       "'world_tops_color01') has 32 frames; at least 33"},
      {"a shading layer shorter than its colour layers", shorten("world_shoes_shades", 14),
       "scenario.doll.shoes.shoes_shades 14"},
      {"bangs shorter than the hair", shorten("world_bang_hl", 26), "scenario.doll.bangs.bang_hl 26"},
      {"bg01 with 8 pictures", shorten("world_bg01", 8), "child 'scenario.bg01'"},
      {"no panties",
       [](scene::Catalog& c) {
         auto k = *c.find_class("world_doll");
         std::erase_if(k.placements, [](const auto& p) { return p.name == "panties"; });
         c.add_class(k);
       },
       "has no child 'panties'"},
  };
  {
    scene::Catalog c = good;
    scene::install_figure(c);
    EXPECT_TRUE(c.validate().empty());
  }
  for (const auto& k : cases) {
    scene::Catalog c = good;
    k.brk(c);
    scene::install_figure(c);
    const auto faults = c.validate();
    ASSERT_FALSE(faults.empty()) << k.what;
    std::string all;
    for (const auto& f : faults) {
      EXPECT_EQ(f.rfind("clip class 'app_root' ", 0), 0u) << f;
      all += f + "\n";
    }
    EXPECT_NE(all.find(k.fault), std::string::npos) << k.what << ": " << all;
  }
}

// The drawn figure, once it is there, gives the start script everything it touches.
TEST(Figure, ShippedArtFitsTheFigure) {
  Harness h;
  bool drawn = h.game().catalog().class_at("app_root", "scenario.doll") != nullptr;
  if (!drawn) GTEST_SKIP() << "the figure is not drawn yet";
  for (const auto& f : h.art_faults()) EXPECT_EQ(f.find("scenario."), std::string::npos) << f;
  h.to_stage();
  EXPECT_TRUE(h.clip("scenario.doll.bra").visible());
  EXPECT_FALSE(h.clip("scenario.doll.glasses_front").visible());
  EXPECT_FALSE(h.clip("scenario.doll.tops.tops_color01").visible());
  EXPECT_FALSE(h.clip("scenario.doll.bangs.bang_stripes").visible());
}

}  // namespace
