// The buttons as the game's own art places them: each is reached by the pointer at its spot,
// nothing the game draws over them blocks it, and the permission dialog leaves the save button
// reachable while it shows, and the house interstitial's close lies over none of them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/install.h"
#include "app/shell.h"
#include "platform/null/null_platform.h"
#include "scene/manifest.h"
#include "scene/scene.h"
#include "tests/support/harness.h"
#include "tests/support/paths.h"

namespace {

// The game frame of the app_root with only the buttons' scripts, so that the rest of the art
// may still be in the making.
struct GameFrame : ::testing::Test {
  platform::null::NullPlatform platform;
  scene::Catalog catalog = scene::load_manifest(testing_support::assets_dir());
  app::Shell shell{platform.platform()};
  std::unique_ptr<scene::Scene> scene;

  void SetUp() override {
    app::install_save(catalog, shell);
    app::install_reset(catalog);
    app::install_shuffle(catalog, shell);
    scene = std::make_unique<scene::Scene>(catalog);
    scene->start([this](scene::Clip& root) { shell.app_root = &root; });
    scene->root().show_frame(2);
    // As after the title screen's play button: the title stands dismissed.
    scene->root().at("intro_screen").show_frame(2);
    platform.clock.run_pending();
  }

  // The clip a press at the centre of a control's face reaches, and that point.
  scene::Clip* reached(const std::string& path, double& x, double& y) {
    scene::Clip& c = scene->root().at(path);
    if (!testing_support::hit_centre(c, x, y)) return nullptr;
    scene::Clip* r = scene->hit(x, y);
    while (r && !r->listens(scene::Event::kPress)) r = r->parent();
    return r;
  }
};

TEST_F(GameFrame, EachButtonIsReachedAtItsSpotAndHeldWhilePressed) {
  struct Case {
    const char* path;
    double x, y;  // the spot's top-left corner on the screen
  };
  for (const Case& c : {Case{"reset_bt_mc.reset_btn", 470, 338}, Case{"shuffle_btn_mc.shuffle_btn", 470, 404},
                        Case{"save_btn_mc.save_bt", 470, 470}}) {
    SCOPED_TRACE(c.path);
    scene::Clip& button = scene->root().at(c.path);
    double x = 0, y = 0;
    ASSERT_EQ(reached(c.path, x, y), &button);
    EXPECT_GE(x, c.x + 22);
    EXPECT_GE(y, c.y + 22);
    const scene::Drawing* face = button.children().at(0)->drawing();
    ASSERT_NE(face, nullptr);
    EXPECT_GE(face->hit_w, 44);
    EXPECT_GE(face->hit_h, 44);
  }
  // The control that listens holds its face, so the face is what is drawn pressed.
  double x = 0, y = 0;
  scene::Clip* save = reached("save_btn_mc.save_bt", x, y);
  scene->pointer_down(x, y);
  EXPECT_EQ(scene->held(), save);
  scene->pointer_up(x, y);
}

TEST_F(GameFrame, TheDialogsButtonAndTheSaveButtonAreBothReachableWhileTheDialogShows) {
  platform.storage.answers = {platform::Permission::kDenied, platform::Permission::kDenied};
  double x = 0, y = 0;
  ASSERT_EQ(reached("save_btn_mc.save_bt", x, y), &scene->root().at("save_btn_mc.save_bt"));
  scene->pointer_down(x, y);
  scene->pointer_up(x, y);
  platform.clock.run_pending();
  ASSERT_TRUE(scene->root().at("dialogBox").visible());

  ASSERT_EQ(reached("save_btn_mc.save_bt", x, y), &scene->root().at("save_btn_mc.save_bt"));
  scene->pointer_down(x, y);
  scene->pointer_up(x, y);
  EXPECT_EQ(platform.storage.requests, 2);

  ASSERT_EQ(reached("dialogBox.okaybtn", x, y), &scene->root().at("dialogBox.okaybtn"));
  scene->pointer_down(x, y);
  scene->pointer_up(x, y);
  EXPECT_FALSE(scene->root().at("dialogBox").visible());
  EXPECT_EQ(platform.storage.requests, 3);
}

// The house interstitial closes at the first tap on its close; a quick second tap at the same
// spot lands on the game under it, which must take it for nothing (it opened the drawer).
TEST(HouseAdArt, TheInterstitialsCloseLiesOverNothingThatAnswers) {
  testing_support::Harness h;
  h.to_stage();
  const scene::Catalog& cat = h.game().catalog();
  const scene::Placement* close = nullptr;
  for (const auto& p : cat.find_class("house_interstitial")->placements)
    if (p.name == "close_btn") close = &p;
  ASSERT_NE(close, nullptr);
  const auto& face = cat.find_class(close->clip_class)->placements.at(0);
  const scene::Drawing* d = cat.find_drawing(face.drawing);
  ASSERT_NE(d, nullptr);
  const double cx = close->pose.x + d->hit_x + d->hit_w / 2, cy = close->pose.y + d->hit_y + d->hit_h / 2;
  for (int ring = 0; ring <= 2; ++ring)
    for (int k = 0; k < 12; ++k) {
      const double a = k * M_PI / 6, r = ring * d->hit_w / 2 * 0.48;
      const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
      scene::Clip* c = h.scene().hit(x, y);
      while (c && !c->listens(scene::Event::kPress) && !c->listens(scene::Event::kClick)) c = c->parent();
      EXPECT_EQ(c, nullptr) << "a tap at " << x << "," << y << " reaches " << c->name();
    }
}

}  // namespace
