/*
 * Exercises a scene built from a small in-code manifest: frame moves, the making and dropping of
 * children, scripts, pointer handlers and colour settings. Scripts and changed classes go into the
 * catalog before build(), because build() also starts the scene, which enters frame 1 and runs its
 * scripts. After that a test drives clips with frame calls, ticks or pointer calls, and compares
 * what scripts and handlers recorded with the frames and children now in the tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/manifest.h"
#include "scene/scene.h"

namespace {

using scene::Clip;
using scene::Event;

// A small tree: root (3 frames) holds `box` on frames 1-2 and `late` on 2-3; `box` has 4 frames
// with a child `inner` on its frames 1-3, and a round button on all frames.
const char* kTree = R"({
  "root": "root",
  "drawings": {
    "sq": {"file": "art/x.svg", "hit": [0, 0, 10, 10]},
    "dot": {"file": "art/x.svg", "hit": [0, 0, 10, 10], "shape": "ellipse"}
  },
  "classes": {
    "root": {"frames": 3, "items": [
      {"name": "box", "class": "box", "from": 1, "to": 2},
      {"name": "late", "class": "box", "from": 2, "to": 3, "x": 100},
      {"name": "cover", "drawing": "sq", "from": 3, "to": 3, "x": 100}
    ]},
    "box": {"frames": 4, "items": [
      {"name": "inner", "class": "leaf", "from": 1, "to": 3},
      {"name": "btn", "drawing": "dot"}
    ]},
    "leaf": {"frames": 2, "autoplay": true},
    "once": {"frames": 3, "autoplay": true, "stop_at_end": true},
    "one": {"frames": 1, "autoplay": true}
  }
})";

// A new fixture object is made for each test, so scripts and classes put into `cat` by one test do
// not reach another. `s` stays null until build(), which must therefore come before any use of the
// scene.
struct Fixture : ::testing::Test {
  scene::Catalog cat = scene::parse_manifest(kTree, "test.json");
  std::vector<std::string> log;
  std::unique_ptr<scene::Scene> s;

  void build() {
    s = std::make_unique<scene::Scene>(cat);
    s->start();
  }
  void trace(const std::string& cls, int frame) {
    // The class name and frame are captured by value because the script runs long after trace()
    // has returned. An entry such as "box2+inner" says that frame 2 of `box` was entered and that
    // `inner` was already there when the script ran.
    cat.set_script(cls, frame, [this, cls, frame](Clip& c) {
      log.push_back(cls + std::to_string(frame) + (c.child("inner") ? "+inner" : ""));
    });
  }
};

TEST_F(Fixture, FrameMovesClampAndDoNotReenter) {
  trace("box", 1);
  trace("box", 2);
  trace("box", 4);
  build();
  // The reference holds through all the cases because the root stays on frame 1, inside the span
  // of `box`.
  Clip& box = s->root().at("box");
  struct Case {
    const char* what;
    std::function<void()> act;
    int frame;
    bool playing;
    std::vector<std::string> scripts;
  };
  // The rows are one continuous run on the same clip, so their order matters: each starts where
  // the last one ended. The frames go 1, 2, 1, 1, 4, 4, 4, then the tick wraps 4 to 1. An empty
  // script list means the frame was not entered again.
  std::vector<Case> cases = {
      {"show 0 clamps to 1, already shown", [&] { box.show_frame(0); }, 1, false, {}},
      {"next", [&] { box.next_frame(); }, 2, false, {"box2+inner"}},
      {"prev", [&] { box.prev_frame(); }, 1, false, {"box1+inner"}},
      {"prev on first does nothing", [&] { box.prev_frame(); }, 1, false, {}},
      {"show above count clamps to last", [&] { box.show_frame(99); }, 4, false, {"box4"}},
      {"next on last does nothing", [&] { box.next_frame(); }, 4, false, {}},
      {"play_from current frame only plays", [&] { box.play_from(4); }, 4, true, {}},
      {"tick wraps a playing clip", [&] { s->tick(); }, 1, true, {"box1+inner"}},
      {"stop", [&] { box.stop(); }, 1, false, {}},
  };
  for (const auto& c : cases) {
    // The first clear also drops the "box1+inner" entry that starting the scene has logged.
    log.clear();
    c.act();
    EXPECT_EQ(box.current_frame(), c.frame) << c.what;
    EXPECT_EQ(box.playing(), c.playing) << c.what;
    EXPECT_EQ(log, c.scripts) << c.what;
  }
}

TEST_F(Fixture, PlacementSpansKeepMakeAndDropChildren) {
  build();
  Clip& root = s->root();
  // Holding shares keeps the dropped clips alive. Without them a new clip could be given a freed
  // address, and the checks below that a remade child is a different object could fail by chance.
  auto box = root.at("box").shared_from_this();
  auto inner = root.at("box.inner").shared_from_this();
  EXPECT_TRUE(inner->playing()) << "autoplay classes play when made";
  EXPECT_EQ(root.child("late"), nullptr);

  root.show_frame(2);  // box's span continues, late's starts
  EXPECT_EQ(root.child("box"), box.get()) << "a child whose span covers both frames stays the same clip";
  ASSERT_NE(root.child("late"), nullptr);
  EXPECT_EQ(root.at("late").current_frame(), 1);
  EXPECT_EQ(root.at("late").pose().x, 100);

  box->show_frame(4);  // inner's span ends
  EXPECT_EQ(box->child("inner"), nullptr);
  box->show_frame(3);  // and starts again: a fresh clip on frame 1
  ASSERT_NE(box->child("inner"), nullptr);
  EXPECT_NE(box->child("inner"), inner.get());

  root.show_frame(3);  // box's span ends
  EXPECT_EQ(root.child("box"), nullptr);
  EXPECT_FALSE(box->in_tree());
  root.show_frame(1);
  EXPECT_NE(root.child("box"), box.get()) << "coming back makes the child afresh";
  // The old `box` was left on frame 3, so frame 1 here shows that its position is not carried
  // over.
  EXPECT_EQ(root.at("box").current_frame(), 1);
}

TEST_F(Fixture, ChildrenAreMadeBeforeTheParentsScript) {
  std::vector<std::string> order;
  cat.set_script("leaf", 1, [&](Clip& c) { order.push_back("leaf of " + c.parent()->name()); });
  cat.set_script("box", 1, [&](Clip& c) {
    order.push_back("box " + c.name() + (c.child("inner") ? " sees inner" : ""));
  });
  cat.set_script("root", 1, [&](Clip& c) {
    order.push_back(std::string("root") + (c.find("box.inner") ? " sees box.inner" : ""));
  });
  build();
  // The order runs from the deepest clip outwards. `late` adds nothing because its span starts on
  // the root's frame 2.
  EXPECT_EQ(order, (std::vector<std::string>{"leaf of box", "box box sees inner", "root sees box.inner"}));
}

TEST_F(Fixture, ScriptsMayMoveClipsWhileFramesAreEntered) {
  // A child's script moves its parent away from the frame that is making it: the older
  // entry stops, the newer frame stands, nothing dangles.
  cat.set_script("box", 1, [](Clip& c) {
    // `box` and `late` share this class and its script, so the name check limits the jump to
    // `late`. `late` spans frames 2-3 and survives the move to 3, while `box` ends with frame 2.
    if (c.name() == "late") c.parent()->show_frame(3);
  });
  int root2 = 0;
  cat.set_script("root", 2, [&](Clip&) { ++root2; });
  build();
  s->root().show_frame(2);
  EXPECT_EQ(s->root().current_frame(), 3);
  EXPECT_EQ(root2, 0) << "the script of a frame left during its entry does not run";
  EXPECT_EQ(s->root().child("box"), nullptr);
  ASSERT_NE(s->root().child("late"), nullptr);

  // A handler that drops its own clip: the rest of the press still runs on a live clip.
  s->root().show_frame(1);
  Clip& btn = s->root().at("box.btn");
  int after = 0;
  btn.on(Event::kPress, "drop", [](Clip& c) { c.root().show_frame(3); });
  // The sum tells the outcomes apart: 1 is one run on a dropped clip, 100 one run on a clip still
  // in the tree, 0 no run at all.
  btn.on(Event::kPress, "after", [&](Clip& c) { after += c.in_tree() ? 100 : 1; });
  s->pointer_down(5, 5);
  EXPECT_EQ(s->root().current_frame(), 3);
  EXPECT_EQ(after, 1);
}

TEST_F(Fixture, HandlersRegisteredAgainByNameRunOnce) {
  build();
  Clip& btn = s->root().at("box.btn");
  int runs = 0;
  for (int i = 0; i < 3; ++i) btn.on(Event::kPress, "opt001", [&](Clip&) { ++runs; });
  s->pointer_down(5, 5);
  s->pointer_up(5, 5);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(btn.handler_names(Event::kPress), std::vector<std::string>{"opt001"});
}

TEST_F(Fixture, PointerRouting) {
  build();
  Clip& root = s->root();
  Clip& box = root.at("box");
  int press = 0, click = 0;
  box.on(Event::kPress, "p", [&](Clip&) { ++press; });  // the button's parent listens
  root.at("box.btn").on(Event::kClick, "c", [&](Clip&) { ++click; });

  // On a circle of radius 5 around (5, 5), this point gives 0.9² + 0.9² = 1.62, which is over 1,
  // although it lies within the 10 by 10 box.
  s->pointer_down(9.5, 9.5);  // inside the box, outside the round hit shape
  EXPECT_EQ(press, 0);
  s->pointer_down(5, 5);
  EXPECT_EQ(press, 1) << "the press goes up to the nearest listener";
  EXPECT_EQ(s->held(), &root.at("box.btn"));
  s->pointer_up(50, 50);
  EXPECT_EQ(click, 0) << "released elsewhere: no click";
  s->pointer_down(5, 5);
  s->pointer_up(6, 6);
  EXPECT_EQ(click, 1);

  box.set_visible(false);
  s->pointer_down(5, 5);
  // The second press came from the click just above, so the hidden one has added nothing.
  EXPECT_EQ(press, 2) << "hidden subtrees are not hit";
  box.set_visible(true);
  EXPECT_FALSE(root.at("box.btn").visible_in_tree() == false);

  box.set_scale(2, 2);
  // Halved by the scale, the point is (7.5, 7.5) in the clip's own space: 0.5² + 0.5² = 0.5,
  // inside the circle. Unscaled, (15, 15) would miss it.
  s->pointer_down(15, 15);
  EXPECT_EQ(press, 3) << "hits follow the clip's scale";

  root.show_frame(3);  // the cover drawing lies over late's button
  int late = 0;
  root.at("late.btn").on(Event::kPress, "l", [&](Clip&) { ++late; });
  s->pointer_down(105, 105);
  EXPECT_EQ(late, 0) << "what covers a button blocks it";
}

TEST_F(Fixture, SingleFrameClipsNeverPlay) {
  build();
  scene::Catalog one = scene::parse_manifest(
      R"({"root":"one","drawings":{},"classes":{"one":{"frames":1,"autoplay":true}}})", "t");
  scene::Scene s1(one);
  s1.start();
  EXPECT_FALSE(s1.root().playing());
  // Autoplay and an explicit play() are two ways to start a clip, and neither may take effect with
  // one frame.
  s1.root().play();
  EXPECT_FALSE(s1.root().playing());
  EXPECT_FALSE(s1.animating());
}

TEST_F(Fixture, AnAnimationThatEndsByItselfStopsOnItsLastFrame) {
  scene::ClipClass root = *cat.find_class("root");
  root.placements.push_back({.name = "logo", .clip_class = "once", .from = 1, .to = 3});
  // The changed copy goes back under the same name, and it must do so before build() for the root
  // to be made with `logo` on it.
  cat.add_class(root);
  build();
  Clip& logo = s->root().at("logo");
  // `logo` reaches frame 3 after two ticks and has to stay there for the other three. The root
  // itself does not play, so it stays on frame 1 and the reference to `logo` remains good.
  for (int i = 0; i < 5; ++i) s->tick();
  EXPECT_EQ(logo.current_frame(), 3);
  EXPECT_FALSE(logo.playing());
  EXPECT_EQ(s->root().at("box.inner").current_frame(), 2) << "a looping clip goes round: 1,2,1,2,1,2";
}

TEST(ColorSettings, TintKeepsAlphaAndClearsToIdentity) {
  scene::ColorSettings c;
  c.alpha_mul = 0.5;
  c.alpha_off = 10;
  c.set_tint(0x4CB2E5);
  EXPECT_EQ(c.tint(), 0x4CB2E5u);
  EXPECT_EQ(c.alpha_mul, 0.5);
  EXPECT_EQ(c.alpha_off, 10);
  c.set_tint(0x000000);
  // tint() returns an optional, so black reads as 0 while untinted settings read as nullopt.
  EXPECT_EQ(c.tint(), 0u) << "black is a tint like any other";
  EXPECT_FALSE(c.is_identity());
  EXPECT_EQ(scene::ColorSettings{}.tint(), std::nullopt);

  scene::ColorSettings parent;
  parent.alpha_mul = 0.5;
  // The parent has no tint, so the child's black comes through, and the alpha factors multiply:
  // 0.5 × 0.5 = 0.25.
  EXPECT_EQ(parent.concat(c).tint(), 0u);
  EXPECT_EQ(parent.concat(c).alpha_mul, 0.25);
}

}  // namespace
