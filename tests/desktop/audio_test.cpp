// The tune on SDL's dummy audio driver: a file cut short is said to be, naming it, and a tune that
// cannot play leaves nothing of itself behind (the sanitizer build checks for leaks at exit).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/ogg_pages.h"
#include "platform/sdl/sdl_audio.h"
#include "tests/support/named_cases.h"
#include "tests/support/paths.h"

namespace {

using testing_support::PrintTo;

namespace fs = std::filesystem;

struct Lines : platform::Log {
  void line(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

std::string shipped_tune() {
  std::ifstream in(testing_support::assets_dir() / "sound" / "title.ogg", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class Tune : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    assets = testing_support::scratch_path("tune");
    fs::create_directories(assets / "sound");
  }
  void TearDown() override { fs::remove_all(assets); }
  void ship(const std::string& bytes) {
    std::ofstream(assets / "sound" / "title.ogg", std::ios::binary) << bytes;
  }
  fs::path file() const { return assets / "sound" / "title.ogg"; }

  fs::path assets;
};

struct Cut {
  const char* name;
  long at;           // bytes kept; negative: up to that many bytes into the page that many pages from the end
  const char* says;  // empty: no word of it
  bool plays;
};

class CutTunes : public Tune, public ::testing::WithParamInterface<Cut> {};

TEST_P(CutTunes, AreSaidToBeCutShortNamingTheFile) {
  const Cut& c = GetParam();
  std::string bytes = shipped_tune();
  if (c.at >= 0) {
    bytes.resize(std::min(bytes.size(), static_cast<size_t>(c.at)));
  } else {
    // Pages from the end: -1 cuts the file at the start of its last page, -2 at the one before.
    size_t page = bytes.size();
    for (long i = 0; i < -c.at; ++i) page = bytes.rfind("OggS", page - 1);
    bytes.resize(page);
  }
  ship(bytes);
  Lines log;
  {
    platform::sdl::SdlAudio audio(assets, log);
    audio.play_music("TitleMusic", 0, 1);
    audio.settle();
    EXPECT_EQ(Mix_PlayingMusic(), c.plays ? 1 : 0);
  }
  const std::string cut = "the tune " + file().string() + " is cut short: ";
  if (*c.says) {
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0], cut + c.says);
  } else {
    for (const auto& l : log.lines) EXPECT_EQ(l.find("cut short"), std::string::npos) << l;
  }
  EXPECT_EQ(platform::ogg_cut_short(bytes).value_or(""), c.says);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CutTunes,
    ::testing::Values(Cut{"Whole", 1L << 30, "", true},
                      Cut{"InsideAPage", 20000, "the file ends inside a page", true},
                      Cut{"AtAPageBoundary", -2, "the file ends before the stream does", true},
                      Cut{"InsideAPageHeader", 4022 + 10, "the file ends inside a page's header", false},
                      Cut{"Empty", 0, "", false}),
    testing_support::case_name);

// A tune whose start lies past its end loads but cannot play: it goes silent, the device is
// closed, and its decoder is freed.
TEST_F(Tune, ATuneThatCannotPlayIsFreed) {
  ship(shipped_tune());
  Lines log;
  platform::sdl::SdlAudio audio(assets, log);
  auto channel = audio.play_music("TitleMusic", 120000, 1);
  audio.settle();
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_FALSE(audio.device_open());
  channel->set_volume(1);
  audio.settle();
  EXPECT_FALSE(audio.device_open()) << "a silent channel opens nothing";
}

// The threads SDL runs for open audio devices (one each, mixing even silence while it is open).
int device_threads() {
  int n = 0;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    n += name.rfind("SDLAudio", 0) == 0;
  }
  return n;
}

// device_threads() once it is `want`, or after two seconds: SDL's thread names itself once it
// runs, which on a busy machine can be after the device has opened.
int device_threads_settled(int want) {
  for (int i = 0; i < 200 && device_threads() != want; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return device_threads();
}

// Muting and unmuting ask the device's own thread to close and open the device: the press
// returns with the device as it was, and once that thread is done no thread of the device is
// left to wake while muted.
TEST_F(Tune, MutingLeavesTheDeviceToItsOwnThread) {
  ship(shipped_tune());
  Lines log;
  platform::sdl::SdlAudio audio(assets, log);
  auto channel = audio.play_music("TitleMusic", 0, 9999);
  audio.settle();
  ASSERT_TRUE(audio.device_open());
  ASSERT_EQ(device_threads_settled(1), 1);
  struct Step {
    double volume;
    bool open_after;
  };
  for (const Step& step : {Step{0, false}, Step{1, true}, Step{0, false}}) {
    audio.hold(true);
    channel->set_volume(step.volume);
    EXPECT_EQ(channel->volume(), step.volume);
    EXPECT_EQ(audio.device_open(), !step.open_after) << "volume " << step.volume << " waited on the device";
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr) != 0, !step.open_after);
    audio.hold(false);
    audio.settle();
    EXPECT_EQ(audio.device_open(), step.open_after) << "volume " << step.volume;
    EXPECT_EQ(Mix_PlayingMusic(), step.open_after ? 1 : 0);
    EXPECT_EQ(device_threads_settled(step.open_after ? 1 : 0), step.open_after ? 1 : 0)
        << "volume " << step.volume;
  }
  EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

}  // namespace
