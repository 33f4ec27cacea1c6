/*
 * Checks the dress-up figure against figure_table(), part by part and layer by layer, once the
 * start script has run. The first test compares each clip with what start_look gives, on a stage
 * built from the table and then on the shipped art. The rest change clips after the figure is made
 * to see that the script does not run again, and feed damaged catalogs through install_figure and
 * validate() to see that the faults name the art at issue.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/install.h"
#include "app/shell.h"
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

// The part name decides before the layer suffix is looked at, so the order of the checks matters.
// Glasses are hidden as a part while their layers stay shown; the parts in kOff are the reverse.
// For a part in neither group, a "_hl" or "_stripes" layer starts hidden, as "hair_hl" in "hairs"
// does. An empty layer name is fine when only part_shown is read.
Look start_look(const std::string& part, const std::string& layer) {
  static const std::set<std::string> kOff = {
      "tops",   "bottoms", "skirt", "shoes",    "socks",        "bag", "gloves_front", "gloves_back",
      "weapon", "masks",   "gem",   "gem_nose", "gem_forehead", "hat", "ribbon",       "wings"};
  if (part == "glasses_front" || part == "glasses_back") return {false, true};  // layers as placed
  if (kOff.count(part)) return {true, false};
  if (layer.ends_with("_hl") || layer.ends_with("_stripes")) return {true, false};
  return {true, true};
}

// On the table's own stage (exact frame counts, placements unlike the start state) and on the
// shipped art (at least the table's frames).
TEST(Figure, StartStateMatchesTheTable) {
  for (const bool shipped : {false, true}) {
    Harness::Options o;
    if (!shipped) o.assets = startup_test::world_dir();
    Harness h(o);
    const char* art = shipped ? "shipped art" : "table";
    h.to_stage();
    scene::Clip& doll = h.clip("scenario.doll");
    // The loop below looks up the table's parts only, so this count is what catches an extra child
    // on the doll.
    EXPECT_EQ(doll.children().size(), figure_table().size()) << art;
    for (const auto& p : figure_table()) {
      scene::Clip& part = doll.at(p.part);
      EXPECT_EQ(part.visible(), start_look(p.part, "").part_shown) << art << " " << p.part;
      EXPECT_EQ(part.current_frame(), 1) << art << " " << p.part;
      EXPECT_TRUE(part.color().is_identity()) << art << " " << p.part;
      // A part with layers keeps its styles in them, and the table's stage gives such a part a
      // single frame, so its own count says nothing.
      if (p.layers.empty()) {
        EXPECT_GE(part.frame_count(), p.frames) << art << " " << p.part;
      }
      for (const auto& l : p.layers) {
        scene::Clip& layer = part.at(l);
        EXPECT_EQ(layer.visible(), start_look(p.part, l).layers_shown) << art << " " << l;
        EXPECT_EQ(layer.current_frame(), 1) << art << " " << l << ": every part starts on style 1";
        if (shipped) {
          EXPECT_GE(layer.frame_count(), p.frames) << art << " " << l;
        } else {
          EXPECT_EQ(layer.frame_count(), p.frames) << art << " " << l;
        }
        EXPECT_TRUE(layer.color().is_identity()) << art << " " << l << ": no tint at the start";
      }
    }
    EXPECT_EQ(doll.pose().scale_x, 1) << art;
    EXPECT_EQ(doll.pose().scale_y, 1) << art;
    for (auto path : scene::kTintableLayers)
      EXPECT_FALSE(h.clip(path).color().tint().has_value()) << art << " " << path;
    // Nothing outside the figure is set: on the table's stage the backgrounds stand as placed.
    if (!shipped) {
      // world_dir() places bg01 hidden and bg02 shown, so a script that touched either would show
      // here.
      EXPECT_FALSE(h.clip("scenario.bg01").visible());
      EXPECT_TRUE(h.clip("scenario.bg02").visible());
    }
  }
}

// Both clips are set to the opposite of their start state after the figure is made: the highlight
// starts hidden and the bra shown. A second run of the script during the 300 frames would put them
// back and fail the test.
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
    // A piece of the message to look for, not the whole of it.
    std::string fault;
  };
  // Edits a copy of the class and adds it back under the same name. The lookup is dereferenced
  // unchecked, so the class must exist in the catalog.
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
    // The undamaged copy must pass first; otherwise the faults found below might not come from the
    // damage.
    scene::Catalog c = good;
    app::install_figure(c);
    EXPECT_TRUE(c.validate().empty());
  }
  for (const auto& k : cases) {
    scene::Catalog c = good;
    k.brk(c);
    app::install_figure(c);
    const auto faults = c.validate();
    ASSERT_FALSE(faults.empty()) << k.what;
    std::string all;
    for (const auto& f : faults) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(f.rfind("clip class 'app_root' ", 0), 0u) << f;
      all += f + "\n";
    }
    EXPECT_NE(all.find(k.fault), std::string::npos) << k.what << ": " << all;
  }
}

// The shipped art gives the figure and the start-up all that they rely on.
TEST(Figure, ShippedArtFitsTheFigureAndTheStartUp) {
  scene::Catalog c = scene::load_manifest(testing_support::assets_dir());
  platform::null::NullPlatform null;
  app::Shell shell(null.platform());
  app::install_figure(c);
  app::install_shell(c, shell);
  EXPECT_EQ(c.validate(), std::vector<std::string>{});
}

}  // namespace
