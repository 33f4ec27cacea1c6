// The desktop window in-process, on SDL's offscreen video driver: touch and mouse reach the
// game, points beside it do not, the house ads take input where they stand, the back key
// arrives, and the app ending itself ends the loop.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/desktop.h"
#include "platform/sdl/sdl_audio.h"
#include "render/renderer.h"
#include "scene/manifest.h"
#include "scene/scene.h"
#include "tests/support/env_var.h"
#include "tests/support/paths.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EnvVar;

// A game of one button (and one under the banner's strip), and the house ads' clips.
const char* kManifest = R"({
  "root": "root",
  "stage": {"width": 540, "height": 960, "fps": 60},
  "drawings": {
    "btn": {"file": "art/t.svg", "hit": [0, 0, 100, 100]},
    "panel": {"file": "art/t.svg", "hit": [0, 0, 540, 960]},
    "x": {"file": "art/t.svg", "hit": [0, 0, 56, 56]},
    "cta": {"file": "art/t.svg", "hit": [0, 0, 260, 64]},
    "strip": {"file": "art/t.svg", "hit": [0, 0, 540, 60]}
  },
  "classes": {
    "root": {"frames": 1, "items": [
      {"name": "button", "class": "button", "from": 1, "to": 1, "x": 100, "y": 100},
      {"name": "low", "class": "button", "from": 1, "to": 1, "x": 0, "y": 900}
    ]},
    "button": {"frames": 1, "items": [{"drawing": "btn", "from": 1, "to": 1}]},
    "house_interstitial": {"frames": 1, "items": [
      {"drawing": "panel", "from": 1, "to": 1},
      {"name": "close_btn", "class": "close", "from": 1, "to": 1, "x": 468, "y": 16},
      {"name": "cta_btn", "class": "cta", "from": 1, "to": 1, "x": 140, "y": 660}
    ]},
    "cta": {"frames": 1, "items": [{"drawing": "cta", "from": 1, "to": 1}]},
    "close": {"frames": 1, "items": [{"drawing": "x", "from": 1, "to": 1}]},
    "house_banner": {"frames": 1, "items": [{"drawing": "strip", "from": 1, "to": 1}]}
  }
})";

const char* kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="540" height="960">
<g id="btn"><rect width="100" height="100" fill="#c04080"/></g>
<g id="panel"><rect width="540" height="960" fill="#202040"/></g>
<g id="x"><circle cx="28" cy="28" r="28" fill="#ffffff"/></g>
<g id="cta"><rect width="260" height="64" fill="#9b5de5"/></g>
<g id="strip"><rect width="540" height="60" fill="#9b5de5"/></g>
</svg>
)";

// SDL's offscreen driver loads the system's GL stack and unloads it again when SDL quits; what
// those libraries keep in their globals then looks leaked to LeakSanitizer. Keeping them loaded
// for the life of the test program lets it see that memory as still held.
void keep_graphics_libraries_loaded() {
  for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGL.so.1"})
    dlopen(lib, RTLD_NOW | RTLD_NODELETE);
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib/aarch64-linux-gnu/dri", "/usr/lib64/dri",
                          "/usr/lib/dri"}) {
    const fs::path driver = fs::path(dir) / "swrast_dri.so";
    std::error_code ec;
    if (fs::exists(driver, ec)) dlopen(driver.c_str(), RTLD_NOW | RTLD_NODELETE);
  }
}

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    keep_graphics_libraries_loaded();
    std::string t = (fs::temp_directory_path() / "dressup-window-XXXXXX").string();
    dir = ::mkdtemp(t.data());
    fs::create_directories(dir / "art");
    std::ofstream(dir / "manifest.json") << kManifest;
    std::ofstream(dir / "art" / "t.svg") << kSvg;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Where a point of the game lands in the window.
  static void to_window(double gx, double gy, int& wx, int& wy) {
    SDL_Window* w = nullptr;
    for (Uint32 id = 1; id < 64 && !w; ++id) w = SDL_GetWindowFromID(id);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    const render::Viewport vp = render::ScreenCompositor::fit(ww, wh, 540, 960);
    wx = static_cast<int>(vp.offset_x + gx * vp.scale);
    wy = static_cast<int>(vp.offset_y + gy * vp.scale);
  }
  static void mouse(double gx, double gy, bool outside = false) { drag(gx, gy, gx, gy, outside); }
  // A press at one point of the game and its release at another.
  static void drag(double gx, double gy, double to_x, double to_y, bool outside = false) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      int wx = 0, wy = 0;
      type == SDL_MOUSEBUTTONDOWN ? to_window(gx, gy, wx, wy) : to_window(to_x, to_y, wx, wy);
      if (outside) wx = -5;
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = wx;
      e.button.y = wy;
      SDL_PushEvent(&e);
    }
  }
  // The phone's back key.
  static void back_key() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
  }
  static void touch(double gx, double gy) {
    int wx = 0, wy = 0, ww = 0, wh = 0;
    to_window(gx, gy, wx, wy);
    SDL_Window* w = nullptr;
    for (Uint32 id = 1; id < 64 && !w; ++id) w = SDL_GetWindowFromID(id);
    SDL_GetWindowSize(w, &ww, &wh);
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
      SDL_Event e{};
      e.type = type;
      e.tfinger.fingerId = 7;
      e.tfinger.x = static_cast<float>(wx) / ww;
      e.tfinger.y = static_cast<float>(wy) / wh;
      SDL_PushEvent(&e);
    }
  }

  // Runs the player's steps one after another, each `gap_ms` after the one before it has run and
  // the loop has taken its events off the queue: on a busy machine a slow first frame would
  // otherwise let two steps' timers fall due in one turn, and the second step (an ad shown) would
  // come before the first one's input reached the game.
  static void steps(platform::Clock& clock, std::vector<std::function<void()>> all, int gap_ms = 50) {
    auto queue = std::make_shared<std::vector<std::function<void()>>>(std::move(all));
    auto next = std::make_shared<std::function<void(size_t)>>();
    // Only the step waiting to run holds the chain, so that it is freed with the last one (a
    // chain holding itself would never be).
    std::weak_ptr<std::function<void(size_t)>> self = next;
    *next = [&clock, queue, self, gap_ms](size_t i) {
      if (i >= queue->size()) return;
      clock.post_after(gap_ms, [queue, chain = self.lock(), i] {
        (*queue)[i]();
        (*chain)(i + 1);
      });
    };
    (*next)(0);
  }

  fs::path dir;
};

// The small game in the desktop window, with ads that answer at once.
struct Running {
  explicit Running(const fs::path& dir)
      : catalog(scene::load_manifest(dir)),
        renderer(catalog, dir),
        picture(renderer),
        desktop({.assets = dir, .ads = {.init_delay_ms = 0, .cache_delay_ms = 0}}),
        p(desktop.platform(picture)),
        game(catalog) {
    game.start();
  }
  // An interstitial client, started and caching, that notes its closing in seen.
  std::unique_ptr<platform::AdClient> interstitial(std::vector<std::string>& seen) {
    auto inters = p.ads.make_client(platform::AdKind::kInterstitial);
    inters->start();
    inters->on(platform::AdReport::kClosed, [&seen] { seen.push_back("ad closed"); });
    inters->cache_interstitial("house/1");
    return inters;
  }
  void run() { desktop.run(game, renderer); }

  EnvVar video{"SDL_VIDEODRIVER", "offscreen"};
  EnvVar audio{"SDL_AUDIODRIVER", "dummy"};
  scene::Catalog catalog;
  render::Renderer renderer;
  render::RendererPicture picture;
  platform::sdl::Desktop desktop;
  platform::Platform p;
  scene::Scene game;
};

TEST_F(Window, InputReachesTheGameAndTheAdsWhereTheyStand) {
  EnvVar home("HOME", dir.c_str());
  Running run(dir);
  platform::Platform& p = run.p;
  scene::Scene& game = run.game;

  std::vector<std::string> seen;
  auto note = [&](std::string what) { return [&seen, what](scene::Clip&) { seen.push_back(what); }; };
  game.root().at("button").on(scene::Event::kPress, "press", note("press"));
  game.root().at("button").on(scene::Event::kClick, "click", note("click"));
  game.root().at("low").on(scene::Event::kPress, "press", note("low"));
  p.lifecycle.on_key([&](platform::Key k) {
    seen.push_back(k == platform::Key::kBack ? "back" : "key");
    if (k == platform::Key::kBack) p.lifecycle.exit_app();
  });
  auto inters = run.interstitial(seen);
  auto banner = p.ads.make_client(platform::AdKind::kBanner);
  banner->start();

  // The player's steps, on the loop's own clock.
  steps(p.clock, {[&] {
                    touch(150, 150);        // a tap on the button
                    mouse(150, 150, true);  // a click beside the game
                    mouse(50, 930);         // the button under the banner's strip, before the banner
                  },
                  [&] {
                    banner->show_banner("house/2");
                    inters->show_interstitial();
                  },
                  [&] {
                    seen.push_back("ad shown");
                    mouse(150, 150);  // the interstitial covers the button
                    mouse(496, 44);   // its close button
                  },
                  [&] {
                    mouse(150, 150);  // the button again
                    mouse(50, 930);   // the banner stands over the low button now
                    back_key();
                  }});
  p.clock.post_after(5000, [&] { p.lifecycle.exit_app(); });  // only if the back key is lost
  run.run();

  EXPECT_EQ(seen, (std::vector<std::string>{"press", "click", "low", "ad shown", "ad closed", "press",
                                            "click", "back"}));
}

// A flood of clicks is never let run ahead of the player: what waits is taken off the queue each
// frame, the presses that come once the frame's time is spent are let go, and a key or a close
// behind them is handled at once.
TEST_F(Window, AFloodOfClicksNeverHoldsUpTheKeyBehindIt) {
  EnvVar home("HOME", dir.c_str());
  Running run(dir);
  platform::Platform& p = run.p;
  int presses = 0;
  bool back = false;
  run.game.root().at("button").on(scene::Event::kPress, "press", [&](scene::Clip&) {
    ++presses;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a press that costs the game work
  });
  p.lifecycle.on_key([&](platform::Key k) {
    back = k == platform::Key::kBack;
    p.lifecycle.exit_app();
  });
  constexpr int kClicks = 3000;  // six seconds of work, one press after another
  p.clock.post_after(50, [&] {
    for (int i = 0; i < kClicks; ++i) mouse(150, 150);
    back_key();
  });
  p.clock.post_after(20000, [&] { p.lifecycle.exit_app(); });  // only if the back key is lost
  run.run();
  EXPECT_TRUE(back);
  EXPECT_GT(presses, 0);
  EXPECT_LT(presses, 100) << "the game ran " << presses << " presses behind the player";
}

// The interstitial advertises this very game, so its big button leads back into the game like
// the close button; a press on it dragged off and let go elsewhere on the ad leaves the ad up.
TEST_F(Window, TheInterstitialsOwnButtonClosesIt) {
  EnvVar home("HOME", dir.c_str());
  Running run(dir);
  platform::Platform& p = run.p;

  std::vector<std::string> seen;
  run.game.root().at("button").on(scene::Event::kClick, "click",
                                  [&](scene::Clip&) { seen.push_back("click"); });
  auto inters = run.interstitial(seen);
  steps(p.clock, {[&] { inters->show_interstitial(); },
                  [&] {
                    drag(270, 690, 270, 400);  // off the ad's button before the release
                    mouse(150, 150);           // the ad still covers the game's button
                  },
                  [&] {
                    seen.push_back("still shown");
                    mouse(270, 690);  // the ad's button itself
                    // Queued behind it, taken off the queue in the same turn: the ad is gone by then.
                    mouse(150, 150);
                  },
                  [] {}, [&] { p.lifecycle.exit_app(); }});
  run.run();

  // The network reports the close on a later turn, so the click may come before the report.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "still shown");
  std::sort(seen.begin() + 1, seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"still shown", "ad closed", "click"}));
}

// A save pressed in the very turn that closes the game (the clicks and the close arrive together)
// is not lost without a word: with no dialog that could ask it goes into Pictures as any save
// would, and where a dialog would have asked it is said not to be saved, with nothing written
// and no dialog opened.
TEST_F(Window, ASavePressedWithTheCloseIsSavedOrSaidNotToBe) {
  for (const bool dialog : {false, true}) {
    SCOPED_TRACE(dialog ? "a dialog would ask" : "no dialog could ask");
    const fs::path home = dir / (dialog ? "with-dialog" : "without");
    fs::create_directories(home / "bin");
    // A zenity that notes it was started, were it ever.
    std::ofstream(home / "bin" / "zenity")
        << "#!/bin/sh\ntouch " << (home / "zenity-started").string() << "\n";
    fs::permissions(home / "bin" / "zenity", fs::perms::owner_all);
    EnvVar h("HOME", home.c_str());
    EnvVar bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    EnvVar runtime("XDG_RUNTIME_DIR", "/nonexistent-runtime-dir");
    EnvVar path("PATH", (home / "bin").c_str());
    EnvVar display("DISPLAY", dialog ? ":99" : nullptr);
    EnvVar wayland("WAYLAND_DISPLAY", nullptr);
    ::testing::internal::CaptureStderr();
    {
      Running run(dir);
      platform::Platform& p = run.p;
      // The save button's steps: the storage permission, answered on a later turn, then the picture.
      auto file = p.storage.documents_file("somefile.txt");
      auto save = p.storage.make_save_dialog();
      file->on_permission(
          [&](platform::Permission) { save->save(std::vector<uint8_t>(1000, 7), "pic.jpg"); });
      run.game.root().at("button").on(scene::Event::kPress, "save",
                                      [&](scene::Clip&) { file->request_permission(); });
      p.clock.post_after(50, [&] {
        mouse(150, 150);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
      });
      p.clock.post_after(5000, [&] { p.lifecycle.exit_app(); });  // only if the close is lost
      run.run();
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    const fs::path saved = home / "Pictures" / "pic.jpg";
    if (dialog) {
      EXPECT_NE(
          log.find(
              "picture not saved: the game closed before a place was chosen for it; nothing was written"),
          std::string::npos)
          << log;
      EXPECT_FALSE(fs::exists(saved));
      EXPECT_FALSE(fs::exists(home / "zenity-started"));
    } else {
      EXPECT_NE(log.find("picture saved: " + saved.string()), std::string::npos) << log;
      EXPECT_TRUE(fs::exists(saved));
    }
  }
}

// Only a benchmark build logs its frames; the game a player runs reads nothing of its own from
// the environment, whatever it holds.
TEST_F(Window, OnlyABenchmarkBuildLogsItsFrames) {
  EnvVar home("HOME", dir.c_str());
  EnvVar asked("DRESSUP_FRAME_LOG", "1");
  ::testing::internal::CaptureStderr();
  {
    Running run(dir);
    run.p.clock.post_after(200, [&] { run.p.lifecycle.exit_app(); });
    run.run();
  }
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("frame presented at ") != std::string::npos, platform::sdl::logs_frames()) << log;
}

// Without a display the game does not run unseen on a driver that draws nowhere: it stops at
// once and says whether no display is set or the one that is set cannot be reached.
TEST_F(Window, NoDisplayStopsTheGameWithAMessageThatSaysWhich) {
  EnvVar video("SDL_VIDEODRIVER", nullptr);
  EnvVar audio("SDL_AUDIODRIVER", "dummy");
  EnvVar home("HOME", dir.c_str());
  EnvVar wayland("WAYLAND_DISPLAY", nullptr);
  for (const char* display : {static_cast<const char*>(nullptr), ":qa-nowhere"}) {
    EnvVar x11("DISPLAY", display);
    try {
      platform::sdl::Desktop desktop({.assets = dir});
      ADD_FAILURE() << "a window opened with DISPLAY=" << (display ? display : "(unset)");
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()),
                display ? "cannot open a window: the display cannot be reached (DISPLAY=:qa-nowhere)"
                        : "cannot open a window: no display is set (DISPLAY and WAYLAND_DISPLAY are "
                          "empty)");
    }
  }
}

// With no audio device the tune goes to SDL's dummy driver: one log line, and the game goes on
// with a channel whose volume it can set; at volume 0 the device sleeps, closed.
TEST_F(Window, NoAudioDeviceFallsBackToTheDummyDriver) {
  EnvVar video("SDL_VIDEODRIVER", "offscreen");
  EnvVar audio("SDL_AUDIODRIVER", "no-such-audio-device");
  EnvVar home("HOME", dir.c_str());
  scene::Catalog catalog = scene::load_manifest(dir);
  render::Renderer renderer(catalog, dir);
  render::RendererPicture picture(renderer);
  ::testing::internal::CaptureStderr();
  std::string log;
  {
    platform::sdl::Desktop desktop({.assets = testing_support::assets_dir()});
    platform::Platform p = desktop.platform(picture);
    auto& audio_device = dynamic_cast<platform::sdl::SdlAudio&>(p.audio);
    auto channel = p.audio.play_music("TitleMusic", 0, 9999);
    audio_device.settle();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    channel->set_volume(0.5);
    audio_device.settle();
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    // Muted, the device is closed: no thread mixes silence.
    channel->set_volume(0);
    audio_device.settle();
    EXPECT_EQ(channel->volume(), 0);
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    // Heard again, the tune stands where it would have played on to unheard.
    SDL_Delay(400);
    channel->set_volume(1);
    audio_device.settle();
    EXPECT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    EXPECT_GE(Mix_GetMusicPosition(nullptr), 0.4);
    EXPECT_LT(Mix_GetMusicPosition(nullptr), 2.0);
    log = ::testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(log,
            "no audio device could be opened (Audio target 'no-such-audio-device' not available); playing "
            "silently\n");
}

}  // namespace
