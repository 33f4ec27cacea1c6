// What the panels rely on of the art, checked before the game starts: one frame per page, each
// page's buttons on that page alone, one clear button across all pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/game.h"
#include "platform/null/null_platform.h"
#include "scene/manifest.h"
#include "styles/panel.h"
#include "tests/support/paths.h"

namespace {

// An unknown name throws, so a misspelt panel fails the test with that name instead of checking
// nothing.
const styles::PanelRow& row(const std::string& cls) {
  for (const auto& r : styles::panel_table())
    if (r.cls == cls) return r;
  throw std::invalid_argument(cls);
}

// Returns the placement itself, the first of that name, so that a test can spoil it in place.
// Throws if there is none.
scene::Placement& placed(scene::ClipClass& cls, const std::string& name) {
  for (auto& p : cls.placements)
    if (p.name == name) return p;
  throw std::invalid_argument(name);
}

TEST(PanelArt, TheShippedArtFitsEveryPanel) {
  const scene::Catalog catalog = scene::load_manifest(testing_support::assets_dir());
  // Without this count an empty table would let the loop below pass with nothing checked.
  ASSERT_EQ(styles::panel_table().size(), 21u);
  for (const auto& r : styles::panel_table())
    EXPECT_EQ(styles::art_faults(catalog, r), std::vector<std::string>{}) << r.cls;
}

TEST(PanelArt, FaultsNameThePanelAndWhatIsWrong) {
  struct Case {
    const char* what;
    void (*spoil)(scene::ClipClass&);
    const char* message;
  };
  // Each case spoils one thing in tops_options, and the message gives the resulting numbers: 11
  // pages with one frame added make 12, and opt04, which starts on frame 2, is stretched to 3.
  // Renaming the arrow is enough to make it missing.
  const Case cases[] = {
      {"a frame more than pages", [](scene::ClipClass& c) { ++c.frame_count; },
       "has 12 frames; it needs one per page, 11"},
      {"the clear button on page 1 only", [](scene::ClipClass& c) { placed(c, "trash_btn").to = 1; },
       "places 'trash_btn' on frames 1 to 1; it must last across all pages"},
      {"an option across two pages", [](scene::ClipClass& c) { placed(c, "opt04").to = 3; },
       "places 'opt04' on frames 2 to 3; it belongs to page 2 alone"},
      {"an arrow missing", [](scene::ClipClass& c) { placed(c, "opt_btn_03").name = "arrow"; },
       "has no 'opt_btn_03' (page 2)"},
  };
  for (const auto& c : cases) {
    // Loaded afresh for each case, so one case's damage cannot show up in the next.
    scene::Catalog catalog = scene::load_manifest(testing_support::assets_dir());
    scene::ClipClass tops = *catalog.find_class("tops_options");
    c.spoil(tops);
    // The test relies on the spoiled copy taking the place of the loaded class of the same name.
    catalog.add_class(tops);
    const auto faults = styles::art_faults(catalog, row("tops_options"));
    const std::string want = "the panel 'tops_options' " + std::string(c.message);
    // Looks for the exact message among all faults, since one change may cause several.
    EXPECT_NE(std::find(faults.begin(), faults.end(), want), faults.end())
        << c.what << ": " << ::testing::PrintToString(faults);
  }
}

// The game refuses art that would wire the bar or a panel wrongly, naming what is wrong.
TEST(PanelArt, TheGameRefusesArtThatWouldMisWireTheBarOrAPanel) {
  struct Case {
    const char* what;
    const char* cls;
    const char* button;
    int to;
    const char* message;
  };
  // Only the last frame is moved: hairs_bt then spans pages 1 to 2, and tops_options frames 7 to
  // 8.
  const Case cases[] = {
      {"a category button across two pages", "icons_menu", "hairs_bt", 2,
       "'hairs_bt' must stand on page 1 of 'icons_menu' alone"},
      {"a panel on two frames of the menu", "options_menu", "tops_options", 8,
       "'options_menu' must hold the panel 'tops_options' on its frame 7 alone"},
  };
  for (const auto& c : cases) {
    scene::Catalog catalog = scene::load_manifest(testing_support::assets_dir());
    scene::ClipClass cls = *catalog.find_class(c.cls);
    placed(cls, c.button).to = c.to;
    catalog.add_class(cls);
    platform::null::NullPlatform platform;
    try {
      // The constructor itself must throw; getting past it is the failure. The catalog is moved
      // in, so each case needs its own.
      app::Game game(std::move(catalog), platform.platform());
      ADD_FAILURE() << c.what << ": the game started";
    } catch (const scene::ManifestError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

// The class of the clip at a path of named placements below the root class.
scene::ClipClass class_at(const scene::Catalog& catalog, const std::string& path) {
  const scene::ClipClass* cls = catalog.find_class(catalog.root_class);
  size_t start = 0;
  // Takes one name per turn. In "scenario.doll.tops.tops_color01" the dots are at 8, 13 and 18;
  // after the last, find gives npos, substr runs to the end of the path and the loop stops before
  // start is used again.
  for (size_t dot = 0; dot != std::string::npos; start = dot + 1) {
    dot = path.find('.', start);
    // The cast is only there to reuse placed; nothing is written through it. Each name on the path
    // must have a class in the catalog, because the next turn dereferences it.
    cls = catalog.find_class(
        placed(const_cast<scene::ClipClass&>(*cls), path.substr(start, dot - start)).clip_class);
  }
  return *cls;
}

TEST(PanelArt, TheGameRefusesALayerWithFewerFramesThanItsPanelShows) {
  scene::Catalog catalog = scene::load_manifest(testing_support::assets_dir());
  scene::ClipClass layer = class_at(catalog, "scenario.doll.tops.tops_color01");
  // Three short of the 33 frames the panel can show.
  layer.frame_count = 30;
  catalog.add_class(layer);
  platform::null::NullPlatform platform;
  EXPECT_THROW(
      {
        try {
          app::Game game(std::move(catalog), platform.platform());
        } catch (const scene::ManifestError& e) {
          EXPECT_NE(
              std::string(e.what()).find(
                  "'scenario.doll.tops.tops_color01' has 30 frames; the panel 'tops_options' shows up to 33"),
              std::string::npos)
              << e.what();
          // Thrown again so that EXPECT_THROW still sees the exception after its text has been
          // checked.
          throw;
        }
      },
      scene::ManifestError);
}

}  // namespace
