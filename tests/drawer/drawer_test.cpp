// The settings drawer, the sound toggle, the credits screen and the link buttons, over the whole
// game on the headless platform.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/links.h"
#include "tests/support/harness.h"

#ifdef DRESSUP_HAVE_RENDER
#include <cairo.h>

#include <cstdint>

#include "render/renderer.h"
#endif

namespace {

using testing_support::Harness;

// Plays a whole game on a harness built afresh for each test, driving it with clicks, presses and
// frame ticks, then reading back clip frames, log lines, channel volumes and opened addresses. The
// fixture brings the game to the stage with the drawer closed on frame 1; it rests open on 15, and
// closing runs from 16 back to 1. Tests of the open drawer call open_drawer first, because its
// inner buttons cannot be found until it has played out. Where rendering is built in, a further
// fixture draws the real picture with cairo and compares pixels.
constexpr const char* kDrawer = "options_menu_open";
constexpr const char* kToggle = "options_menu_open.mySoundButton";

class DrawerTest : public ::testing::Test {
 protected:
  // Both arguments have defaults because TEST_F constructs the fixture without any; derived
  // fixtures pass their own. ADD_FAILURE records an art fault and lets construction go on to the
  // stage.
  explicit DrawerTest(std::string architecture = "x86_64", bool real_picture = false)
      : h(Harness::Options{.architecture = architecture, .real_picture = real_picture}) {
    // Other subsystems' art may still be unfinished; ours must fit, or nothing here is wired.
    for (const auto& fault : h.art_faults())
      for (const char* mine :
           {"'options_menu_open'", "'invisible_btn_mc'", "'credits_screen'", "'mySoundButton'"})
        if (fault.find(mine) != std::string::npos) ADD_FAILURE() << fault;
    h.to_stage();
  }

  scene::Clip& drawer() { return h.clip(kDrawer); }

  // Ticks until the drawer stops (or a limit is reached), recording the frame after each tick.
  std::vector<int> play_out() {
    // Holds the frame after each tick, not the one shown before the first. Opening from frame 1
    // therefore yields 2 to 15, and the last entry is where the drawer came to rest.
    std::vector<int> frames;
    // The limit of 100 ticks ends the loop if the drawer keeps playing; a full run either way
    // takes 14.
    for (int i = 0; i < 100 && drawer().playing(); ++i) {
      h.advance_frames(1);
      frames.push_back(drawer().current_frame());
    }
    return frames;
  }

  // Both ends are included: range(2, 15) holds 14 frames.
  static std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int f = from; f <= to; ++f) v.push_back(f);
    return v;
  }

  // Expects a closed drawer, since options_btn is gone once it is open. The function must return
  // void for ASSERT_EQ to compile in it.
  void open_drawer() {
    h.click("options_menu_open.options_btn");
    play_out();
    ASSERT_EQ(drawer().current_frame(), 15);
  }

  // The channel records each volume set on it, so tests compare the length of volumes before and
  // after a step to count the changes.
  platform::null::NullChannel& channel() { return *h.platform().audio.channels.at(0); }

  Harness h;
};

TEST_F(DrawerTest, OpensAndClosesThroughItsAnimationAndOpensAgain) {
  EXPECT_EQ(drawer().current_frame(), 1);
  EXPECT_FALSE(drawer().playing());
  h.advance_frames(5);
  EXPECT_EQ(drawer().current_frame(), 1) << "the closed drawer stands still";

  // The second round starts from the frame 1 that closing leads back to, not from the untouched
  // drawer of the start.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    h.click("options_menu_open.options_btn");
    EXPECT_EQ(drawer().current_frame(), 1) << "playing on from the frame shown does not enter it again";
    EXPECT_EQ(play_out(), range(2, 15));
    h.advance_frames(10);
    EXPECT_EQ(drawer().current_frame(), 15) << "the open drawer stands still";
    EXPECT_EQ(h.find("options_menu_open.options_btn"), nullptr);

    h.click("options_menu_open.options02_btn");
    // Unlike the opening click, this one changes the frame at once, before any tick, so the list
    // of closing frames starts at 17.
    EXPECT_EQ(drawer().current_frame(), 16);
    std::vector<int> closing = range(17, 29);
    closing.push_back(1);  // frame 30 shows frame 1 as soon as it is entered
    EXPECT_EQ(play_out(), closing);
    h.advance_frames(10);
    EXPECT_EQ(drawer().current_frame(), 1);
    EXPECT_EQ(h.find("options_menu_open.options02_btn"), nullptr);
    EXPECT_EQ(h.find("options_menu_open.site_btn"), nullptr);
  }
}

TEST_F(DrawerTest, OpenButtonsAnswerOnlyWhileTheDrawerIsOpen) {
  h.click("options_menu_open.options_btn");
  // Seven ticks from frame 1 reach frame 8, about halfway through the opening.
  h.advance_frames(7);
  for (const char* b : {"options02_btn", "credits_btn", "site_btn"})
    EXPECT_EQ(h.find(std::string(kDrawer) + "." + b), nullptr) << b << " while opening";
  play_out();
  // The close button answers a click and the credits button a press, which is why the tests use
  // h.click for one and h.press for the other.
  EXPECT_EQ(h.clip("options_menu_open.options02_btn").handler_names(scene::Event::kClick),
            std::vector<std::string>{"optionsbtn02"});
  EXPECT_EQ(h.clip("options_menu_open.credits_btn").handler_names(scene::Event::kPress),
            std::vector<std::string>{"crdbtn"});
}

TEST_F(DrawerTest, EachClickFlipsTheSoundOnce) {
  open_drawer();
  ASSERT_TRUE(h.shell().soundOn);
  ASSERT_FALSE(h.shell().sndBtnTap);
  struct Step {
    const char* log;
    double volume;
    bool sound_on;
    int look;
  };
  // Sound starts on, so the first click mutes: volume 0, toggle frame 2. The second restores
  // volume 1 and frame 1, and the third shows that the flip still works after a full cycle.
  const Step steps[] = {{"mute", 0, false, 2}, {"play sounds", 1, true, 1}, {"mute", 0, false, 2}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.log);
    // Counted before the click, so that exactly one more entry in each list proves a single flip.
    const size_t logged = h.log().size(), volumes = channel().volumes.size();
    h.click(kToggle);
    EXPECT_TRUE(h.last_routed()) << "the click reaches the toggle through its drawing";
    ASSERT_EQ(h.log().size(), logged + 1);
    EXPECT_EQ(h.log().back(), s.log);
    ASSERT_EQ(channel().volumes.size(), volumes + 1);
    EXPECT_EQ(channel().volume(), s.volume);
    EXPECT_EQ(h.shell().soundOn, s.sound_on);
    // This flag is false until the first click and stays true afterwards, even when the sound is
    // back on.
    EXPECT_TRUE(h.shell().sndBtnTap);
    EXPECT_EQ(h.clip(kToggle).current_frame(), s.look);
  }
}

TEST_F(DrawerTest, ThePointingHandShowsOverTheSoundToggleOnly) {
  open_drawer();
  double x = 0, y = 0;
  ASSERT_TRUE(testing_support::hit_centre(h.clip(kToggle), x, y));
  EXPECT_TRUE(h.scene().hand_cursor_at(x, y)) << "over the toggle's drawing, a child of the toggle";
  ASSERT_TRUE(testing_support::hit_centre(h.clip("options_menu_open.credits_btn"), x, y));
  EXPECT_FALSE(h.scene().hand_cursor_at(x, y));
  EXPECT_FALSE(h.scene().hand_cursor_at(270, 300)) << "the stage";
}

TEST_F(DrawerTest, ToggleKeepsShowingMuteAcrossClosingAndOpening) {
  open_drawer();
  h.click(kToggle);
  h.click("options_menu_open.options02_btn");
  play_out();
  // The toggle can still be found in the closed drawer, unlike the buttons that exist only while
  // it is open.
  EXPECT_EQ(h.clip(kToggle).current_frame(), 2);
  open_drawer();
  EXPECT_EQ(h.clip(kToggle).current_frame(), 2);
  h.click(kToggle);
  // Had reopening reset the sound state, this click would mute instead.
  EXPECT_TRUE(h.shell().soundOn) << "one click after reopening unmutes";
  EXPECT_EQ(channel().volume(), 1);
}

TEST_F(DrawerTest, CreditsOpenOverTheOpenDrawerAndCloseBackToIt) {
  open_drawer();
  auto& credits = h.clip("credits_screen");
  EXPECT_EQ(credits.current_frame(), 1);
  // The close button is there only while the credits show frame 2.
  EXPECT_EQ(h.find("credits_screen.closecredits_bt"), nullptr);

  h.press("options_menu_open.credits_btn");
  EXPECT_EQ(credits.current_frame(), 2);
  EXPECT_EQ(drawer().current_frame(), 15);
  h.advance_frames(10);
  EXPECT_EQ(credits.current_frame(), 2);

  // The credits cover the drawer: a press where a link button stands opens nothing.
  double x = 0, y = 0;
  // The point comes from the covered button itself, and the tap goes to that place on the screen
  // rather than to a named clip.
  ASSERT_TRUE(testing_support::hit_centre(h.clip("options_menu_open.site_btn"), x, y));
  h.tap(x, y);
  EXPECT_TRUE(h.platform().browser.opened.empty());

  h.click("credits_screen.closecredits_bt");
  EXPECT_EQ(credits.current_frame(), 1);
  EXPECT_EQ(drawer().current_frame(), 15);
  EXPECT_FALSE(drawer().playing());
  h.press("options_menu_open.site_btn");
  // The list is not cleared in this test, so a size of 1 also confirms that the covered tap added
  // nothing.
  EXPECT_EQ(h.platform().browser.opened.size(), 1u) << "the drawer answers again once the credits close";
  h.click("options_menu_open.options02_btn");
  EXPECT_EQ(drawer().current_frame(), 16);
}

TEST_F(DrawerTest, EachLinkButtonOpensItsOwnAddressInANewWindow) {
  open_drawer();
  const auto& l = app::links();
  const std::pair<const char*, const std::string*> cases[] = {
      {"site_btn", &l.site},           {"facebook_btn", &l.facebook},
      {"twitter_btn", &l.twitter},     {"deviantart_btn", &l.deviantart},
      {"instagram_btn", &l.instagram}, {"patreon_btn", &l.patreon},
  };
  auto& opened = h.platform().browser.opened;
  for (const auto& [button, address] : cases) {
    SCOPED_TRACE(button);
    for (int press = 1; press <= 2; ++press) {
      // Cleared before each press, so the size checked below belongs to that press alone; the
      // second press shows that the button works more than once.
      opened.clear();
      h.press(std::string(kDrawer) + "." + button);
      ASSERT_EQ(opened.size(), 1u) << "press " << press;
      EXPECT_EQ(opened[0].first, *address);
      EXPECT_EQ(opened[0].second, "_blank");
    }
  }
  EXPECT_EQ(drawer().current_frame(), 15) << "opening a link leaves the drawer open";
  EXPECT_EQ(h.clip("credits_screen").current_frame(), 1);
}

// Runs the same fixture with the harness's architecture set to "ARM", the setting under which the
// return to the foreground is checked.
class ArmDrawerTest : public DrawerTest {
 protected:
  ArmDrawerTest() : DrawerTest("ARM") {}
};

TEST_F(ArmDrawerTest, ComingBackToTheForegroundKeepsTheToggleChoice) {
  open_drawer();
  struct Case {
    int clicks;
    double volume;
    const char* log;
  };
  // Each case adds clicks to those before it: 1 mutes, 2 unmutes, 3 mutes again.
  int clicked = 0;
  for (const Case& c : {Case{1, 0, "mute"}, Case{2, 1, "play sounds"}, Case{3, 0, "mute"}}) {
    SCOPED_TRACE(c.clicks);
    for (; clicked < c.clicks; ++clicked) h.click(kToggle);
    // Taken after the clicks, so that only what leaving and coming back adds is counted.
    const size_t logged = h.log().size(), volumes = channel().volumes.size();
    h.platform().lifecycle.deactivate();
    EXPECT_EQ(channel().volume(), 0);
    h.platform().lifecycle.activate();
    EXPECT_EQ(channel().volume(), c.volume);
    ASSERT_EQ(h.log().size(), logged + 1);
    EXPECT_EQ(h.log().back(), c.log);
    const std::vector<double> tail(channel().volumes.begin() + static_cast<long>(volumes),
                                   channel().volumes.end());
    // Leaving sets 0, coming back sets 1 and then the player's choice is applied: a muted game
    // gives 0, 1, 0 and one with sound 0, 1, 1.
    EXPECT_EQ(tail, (std::vector<double>{0, 1, c.volume}));
    EXPECT_EQ(h.clip(kToggle).current_frame(), c.volume == 0 ? 2 : 1);
  }
}

#ifdef DRESSUP_HAVE_RENDER
// What the player sees: the toggle's two looks, the credits over the drawer, and the drawer
// out of sight once it is closed.
class DrawerScreenTest : public DrawerTest {
 protected:
  DrawerScreenTest() : DrawerTest("x86_64", true) {}
  // The context is destroyed in TearDown, which gtest runs before this destructor, so the surface
  // goes last.
  ~DrawerScreenTest() override { cairo_surface_destroy(screen_); }

  // The screen's pixel at a point, as 0xRRGGBB.
  uint32_t pixel(double x, double y) {
    // Each reading starts from black; otherwise the picture of an earlier call would remain
    // wherever the new one draws nothing.
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_paint(cr_);
    h.renderer()->draw(h.root(), screen_, render::Viewport{});
    // Cairo requires a flush before the surface's memory is read directly.
    cairo_surface_flush(screen_);
    // The stride is in bytes, so the row is found on the byte pointer and only then read as 32-bit
    // pixels. The mask drops the alpha byte.
    const auto* row =
        cairo_image_surface_get_data(screen_) + int(y) * cairo_image_surface_get_stride(screen_);
    return reinterpret_cast<const uint32_t*>(row)[int(x)] & 0xFFFFFFu;
  }

  // Searches depth first, a clip's own drawing before its children's, and returns null if none is
  // hittable.
  static const scene::Drawing* face_of(const scene::Clip& c) {
    if (c.drawing() && c.drawing()->hittable) return c.drawing();
    for (const auto& child : c.children())
      if (const scene::Drawing* d = face_of(*child)) return d;
    return nullptr;
  }

  // A point on a button's face clear of its label: near its right end, low on the face.
  std::pair<double, double> face_point(const std::string& path) {
    double x = 0, y = 0;
    const scene::Drawing* d = face_of(h.clip(path));
    EXPECT_TRUE(d && testing_support::hit_centre(h.clip(path), x, y)) << path;
    // Measured from the centre: a face 100 wide and 40 high centred on (200, 300) gives (236,
    // 310).
    return {x + d->hit_w / 2 - 14, y + d->hit_h / 2 - 10};
  }

  cairo_surface_t* screen_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 540, 960);
  cairo_t* cr_ = nullptr;

  void SetUp() override { cr_ = cairo_create(screen_); }
  void TearDown() override { cairo_destroy(cr_); }
};

TEST_F(DrawerScreenTest, ToggleLooksCreditsAndTheClosedDrawerShowOnScreen) {
  open_drawer();
  // Kept for the whole test, so that the same spot is compared muted, unmuted and after the drawer
  // has closed.
  const auto [sx, sy] = face_point(kToggle);
  const uint32_t sound_on = pixel(sx, sy);
  h.click(kToggle);
  const uint32_t muted = pixel(sx, sy);
  EXPECT_NE(sound_on, muted) << "the muted look differs from the sound-on look";
  h.click(kToggle);
  EXPECT_EQ(pixel(sx, sy), sound_on);

  const auto [cx, cy] = face_point("options_menu_open.credits_btn");
  const uint32_t credits_button = pixel(cx, cy);
  h.press("options_menu_open.credits_btn");
  EXPECT_NE(pixel(cx, cy), credits_button) << "the credits cover the drawer";
  h.click("credits_screen.closecredits_bt");
  EXPECT_EQ(pixel(cx, cy), credits_button);

  h.click("options_menu_open.options02_btn");
  play_out();
  EXPECT_NE(pixel(sx, sy), sound_on) << "the closed drawer leaves the stage free";
  EXPECT_NE(pixel(cx, cy), credits_button);
}

// In a window of another shape than the game's the screen is letterboxed: what lies beyond the
// game's edges would show in the bars. The drawer (drawn alone, at its place on the screen) draws
// nothing there: closed, before the first opening and after a closing, muted or not, and open.
TEST_F(DrawerScreenTest, DrawerDrawsNothingBeyondTheScreen) {
  constexpr int kBar = 100, kGameW = 540, kGameH = 960;
  cairo_surface_t* framed =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kGameW + 2 * kBar, kGameH + 2 * kBar);
  auto drawn_in_bars = [&] {
    cairo_t* cr = cairo_create(framed);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The offset moves the game's corner to (100, 100), leaving a bar of 100 pixels on every side
    // of the 740 by 1160 surface.
    h.renderer()->draw(drawer(), framed, render::Viewport{.scale = 1, .offset_x = kBar, .offset_y = kBar});
    cairo_surface_flush(framed);
    int drawn = 0;
    for (int y = 0; y < kGameH + 2 * kBar; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(framed) +
                                                          y * cairo_image_surface_get_stride(framed));
      for (int x = 0; x < kGameW + 2 * kBar; ++x) {
        // The far edges are excluded: the game covers x from 100 to 639 and y from 100 to 1059.
        const bool in_game = x >= kBar && x < kBar + kGameW && y >= kBar && y < kBar + kGameH;
        // Adds 1 for each pixel in the bars that is no longer the black painted beforehand.
        drawn += !in_game && (row[x] & 0xFFFFFFu) != 0;
      }
    }
    return drawn;
  };
  EXPECT_EQ(drawn_in_bars(), 0) << "closed, before the first opening";
  open_drawer();
  EXPECT_EQ(drawn_in_bars(), 0) << "open";
  h.click(kToggle);
  h.click("options_menu_open.options02_btn");
  play_out();
  ASSERT_EQ(drawer().current_frame(), 1);
  EXPECT_EQ(drawn_in_bars(), 0) << "closed after a closing, muted";
  EXPECT_EQ(h.clip(kToggle).current_frame(), 2) << "the toggle keeps its muted look while closed";
  cairo_surface_destroy(framed);
}
#endif

}  // namespace
