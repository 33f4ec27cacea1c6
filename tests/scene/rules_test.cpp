#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/manifest.h"
#include "scene/scene.h"

namespace {

using scene::Clip;
using scene::Event;

// A paged menu: `menu` has 3 pages; `trash` stands on all of them, `opt` on pages 1-2 and `more`
// on page 3. Two playing clips stand side by side on the root.
const char* kMenu = R"({
  "root": "root",
  "drawings": {"face": {"file": "art/x.svg", "hit": [0, 0, 10, 10]}},
  "classes": {
    "root": {"frames": 2, "items": [
      {"name": "menu", "class": "menu"},
      {"name": "a", "class": "spin", "to": 1},
      {"name": "b", "class": "spin", "to": 1}
    ]},
    "menu": {"frames": 3, "items": [
      {"name": "trash", "class": "button"},
      {"name": "opt", "class": "button", "from": 1, "to": 2},
      {"name": "more", "class": "button", "from": 3, "to": 3}
    ]},
    "button": {"frames": 1, "items": [{"drawing": "face"}]},
    "spin": {"frames": 4, "autoplay": true}
  }
})";

struct Menu : ::testing::Test {
  scene::Catalog cat = scene::parse_manifest(kMenu, "menu.json");
  std::unique_ptr<scene::Scene> s;
  Clip& root() { return s->root(); }
  void build() {
    s = std::make_unique<scene::Scene>(cat);
    s->start();
  }
};

// Controls placed across every page keep their wiring; those of some pages come back unwired.
TEST_F(Menu, PlacementDecidesWhichControlsKeepTheirWiring) {
  int wired = 0;
  std::vector<bool> opt_came_wired;
  cat.set_script("menu", 1, [&](Clip& m) {
    ++wired;
    opt_came_wired.push_back(m.at("opt").listens(Event::kPress));
    m.at("trash").on(Event::kPress, "reset_trash", [](Clip&) {});
    m.at("opt").on(Event::kPress, "opt001", [](Clip&) {});
  });
  std::vector<std::string> page3_saw;
  cat.set_script("menu", 3, [&](Clip& m) {
    page3_saw.push_back(std::string(m.child("more") ? "more" : "-") + (m.child("opt") ? " opt" : " -"));
  });
  build();
  Clip& menu = root().at("menu");
  Clip* trash = &menu.at("trash");
  struct Step {
    const char* what;
    int to;
    bool opt_same, opt_wired, trash_wired;
    int scripts;
  };
  for (const Step& st :
       {Step{"page 2: both spans go on", 2, true, true, true, 1},
        Step{"page 3: opt is dropped", 3, false, false, true, 1},
        Step{"page 1: opt is made afresh and wired by the page's script", 1, false, true, true, 2},
        Step{"page 1 again: not entered again", 1, true, true, true, 2}}) {
    Clip* before = menu.find("opt");
    menu.show_frame(st.to);
    EXPECT_EQ(&menu.at("trash"), trash) << st.what;
    EXPECT_EQ(menu.at("trash").listens(Event::kPress), st.trash_wired) << st.what;
    Clip* now = menu.find("opt");
    if (st.to == 3) {
      EXPECT_EQ(now, nullptr) << st.what;
      EXPECT_NE(menu.find("more"), nullptr) << st.what;
    } else {
      ASSERT_NE(now, nullptr) << st.what;
      EXPECT_EQ(now == before && before != nullptr, st.opt_same) << st.what;
      EXPECT_EQ(now->listens(Event::kPress), st.opt_wired) << st.what;
    }
    EXPECT_EQ(wired, st.scripts) << st.what;
  }
  EXPECT_EQ(menu.at("trash").handler_names(Event::kPress), std::vector<std::string>{"reset_trash"});
  EXPECT_EQ(opt_came_wired, (std::vector<bool>{false, false})) << "a control made afresh comes unwired";
  EXPECT_EQ(page3_saw, std::vector<std::string>{"more -"})
      << "a page's script sees what starts there, not what ended";
}

TEST_F(Menu, ColourSettingsAreCopiesWrittenWhole) {
  build();
  Clip& layer = root().at("menu.trash");
  scene::ColorSettings c = layer.color();
  c.set_tint(0xff8800);
  c.alpha_mul = 0.5;
  EXPECT_TRUE(layer.color().is_identity()) << "the copy is not the clip's";
  layer.set_color(c);
  EXPECT_EQ(layer.color(), c);
  layer.set_visible(false);
  EXPECT_EQ(layer.color().tint(), 0xff8800u) << "a tint stays on a hidden layer";
  layer.set_visible(true);
  layer.clear_color();
  EXPECT_TRUE(layer.color().is_identity());
  EXPECT_EQ(layer.color().alpha_mul, 1) << "clearing puts the alpha back too";
}

TEST_F(Menu, HidingAClipHidesItsSubtreeAndKeepsTheChildrensFlags) {
  build();
  Clip& menu = root().at("menu");
  Clip& opt = menu.at("opt");
  int presses = 0;
  opt.on(Event::kPress, "opt001", [&](Clip&) { ++presses; });
  menu.set_visible(false);
  EXPECT_TRUE(opt.visible());
  EXPECT_FALSE(opt.visible_in_tree());
  EXPECT_EQ(s->hit(5, 5), nullptr);
  s->pointer_down(5, 5);
  EXPECT_EQ(presses, 0);
  menu.set_visible(true);
  EXPECT_TRUE(opt.visible_in_tree());
  s->pointer_down(5, 5);
  EXPECT_EQ(presses, 1);
}

// A clip's script drops the clips that play beside it in the middle of a tick: the dropped
// clip does not advance, and no script runs on it.
TEST_F(Menu, ATickSurvivesScriptsThatDropOtherClips) {
  std::vector<std::string> entered;
  cat.set_script("spin", 2, [&](Clip& c) {
    entered.push_back(c.name());
    if (c.name() == "a") c.root().show_frame(2);
  });
  build();
  Clip* b = &root().at("b");
  auto keep = b->shared_from_this();
  s->tick();
  EXPECT_EQ(entered, std::vector<std::string>{"a"});
  EXPECT_EQ(root().current_frame(), 2);
  EXPECT_EQ(root().child("a"), nullptr);
  EXPECT_EQ(root().child("b"), nullptr);
  EXPECT_EQ(b->current_frame(), 1) << "a dropped clip is not advanced";
  EXPECT_FALSE(s->animating());
}

// The press handler moves the menu to a page where the pressed control is dropped: later
// handlers of the same press still run, on a clip that stays alive, and the release clicks
// nothing.
TEST_F(Menu, AHandlerMayDropTheControlItRunsOn) {
  build();
  Clip& menu = root().at("menu");
  int clicks = 0, later = 0;
  menu.at("opt").on(Event::kPress, "optbtn_02", [&](Clip&) { menu.show_frame(3); });
  menu.at("opt").on(Event::kPress, "after", [&](Clip& c) { later += c.in_tree() ? 10 : 1; });
  menu.at("opt").on(Event::kClick, "c", [&](Clip&) { ++clicks; });
  s->pointer_down(5, 5);
  EXPECT_EQ(menu.current_frame(), 3);
  EXPECT_EQ(later, 1);
  s->pointer_up(5, 5);
  EXPECT_EQ(clicks, 0);
}

}  // namespace

namespace {

// `panel` stands on the root's frame 1 with two buttons; the first button's script leaves
// frame 1 (as a control that closes its own menu would), which drops the panel while it is
// still being made.
const char* kDropWhileMaking = R"({
  "root": "root",
  "drawings": {},
  "classes": {
    "root": {"frames": 2, "items": [{"name": "panel", "class": "panel", "to": 1}]},
    "panel": {"frames": 1, "items": [{"name": "first", "class": "leaf"}, {"name": "second", "class": "leaf"}]},
    "leaf": {"frames": 1}
  }
})";

TEST(Rules, AClipDroppedWhileItIsMadeIsMadeNoFurther) {
  scene::Catalog cat = scene::parse_manifest(kDropWhileMaking, "drop.json");
  std::vector<std::string> ran;
  bool armed = false;
  cat.set_script("leaf", 1, [&](Clip& c) {
    ran.push_back(c.name());
    if (armed && c.name() == "first") c.root().show_frame(2);
  });
  cat.set_script("panel", 1, [&](Clip& c) {
    ran.push_back("panel");
    (void)c.root().at("panel");  // a script reaches its clips from the root
  });
  scene::Scene s(cat);
  s.start();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "panel"}));
  ran.clear();
  armed = true;
  s.root().show_frame(2);
  s.root().show_frame(1);  // the panel is made again; its first button sends the root away
  EXPECT_EQ(s.root().current_frame(), 2);
  EXPECT_EQ(s.root().child("panel"), nullptr);
  EXPECT_EQ(ran, std::vector<std::string>{"first"}) << "nothing more is made or run on the dropped panel";
}

}  // namespace
