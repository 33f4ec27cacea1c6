// The faults that stop the game reach a player who has no terminal, in a box, but only where a
// box can be seen: a headless run must never wait on one.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/sdl/fault_box.h"
#include "tests/support/named_cases.h"

namespace {

using testing_support::PrintTo;

struct Shown {
  std::string title, text;
  int times = 0;
};

struct BoxCase {
  const char* name;
  std::map<std::string, std::string> env;
  bool shown;
};

class FaultBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(FaultBox, IsShownOnlyWhereThereIsADisplay) {
  const BoxCase& c = GetParam();
  auto env = [&](const char* name) -> const char* {
    auto it = c.env.find(name);
    return it == c.env.end() ? nullptr : it->second.c_str();
  };
  Shown box;
  auto show = [&](const std::string& title, const std::string& text) { box = {title, text, box.times + 1}; };
  const std::vector<std::string> faults = {"art file 'art/a.svg' cannot be read: No such file or directory",
                                           "art file 'art/b.svg' has no drawing 'hat'"};
  EXPECT_EQ(platform::sdl::show_faults_in_a_box(faults, env, show), c.shown);
  EXPECT_EQ(box.times, c.shown ? 1 : 0);
  if (c.shown) {
    EXPECT_EQ(box.title, "The game stopped");
    EXPECT_EQ(box.text, faults[0] + "\n" + faults[1]);
  }
  EXPECT_FALSE(platform::sdl::show_faults_in_a_box({}, env, show)) << "no fault, no box";
}

INSTANTIATE_TEST_SUITE_P(
    Displays, FaultBox,
    ::testing::Values(BoxCase{"X11", {{"DISPLAY", ":0"}}, true},
                      BoxCase{"Wayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
                      BoxCase{"NoDisplay", {}, false}, BoxCase{"EmptyDisplay", {{"DISPLAY", ""}}, false},
                      BoxCase{
                          "OffscreenDriver", {{"DISPLAY", ":0"}, {"SDL_VIDEODRIVER", "offscreen"}}, false},
                      BoxCase{"DummyDriver", {{"DISPLAY", ":0"}, {"SDL_VIDEODRIVER", "dummy"}}, false}),
    testing_support::case_name);

// A box taller than the screen would hide its own button: a long list is cut, saying so.
TEST(FaultBoxText, ALongListIsCutAndSaysHowManyMore) {
  std::vector<std::string> faults;
  for (int i = 0; i < 30; ++i) faults.push_back("fault " + std::to_string(i));
  std::string text;
  platform::sdl::show_faults_in_a_box(
      faults, [](const char* name) { return std::string(name) == "DISPLAY" ? ":0" : nullptr; },
      [&](const std::string&, const std::string& t) { text = t; });
  EXPECT_EQ(text.rfind("fault 0\nfault 1\n", 0), 0u) << text;
  EXPECT_NE(text.find("fault 11\n... and 18 more (printed in the terminal)"), std::string::npos) << text;
  EXPECT_EQ(text.find("fault 12"), std::string::npos) << text;
}

}  // namespace
