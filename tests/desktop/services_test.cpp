// The desktop's loop clock, its files and its house ads, on a clock whose time the test moves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/house_ads.h"
#include "platform/loop_clock.h"
#include "platform/null/null_platform.h"
#include "platform/scene_stack.h"
#include "platform/sdl/desktop_files.h"
#include "scene/manifest.h"
#include "tests/support/named_cases.h"
#include "tests/support/paths.h"

namespace {

using testing_support::PrintTo;

namespace fs = std::filesystem;
using platform::AdKind;
using platform::AdReport;
using platform::LoopClock;

// The clock holds a lambda that reads now through this, so a FakeTime has to stay where it was
// built; a copy's clock would still read the first one's time. now is declared first so that it is
// set before the clock is built on it.
struct FakeTime {
  int64_t now = 1000;
  LoopClock clock{[this] { return now; }};
  // Moves time on in 1 ms steps, running what falls due, as the loop would.
  void advance(int64_t ms) {
    for (int64_t i = 0; i < ms; ++i) {
      // Time moves before the due work runs, so work due at exactly the new millisecond runs in
      // that step: advance(1) from 999 fires a timer due at 1000.
      ++now;
      clock.run_due();
    }
  }
};

TEST(LoopClock, TimersTickEveryPeriodUntilStopped) {
  FakeTime t;
  auto timer = t.clock.make_timer(1000);
  int ticks = 0;
  timer->on_tick("a", [&] { ++ticks; });
  timer->on_tick("a", [&] { ticks += 100; });  // the same name again adds nothing
  // A timer that was made but not started leaves the clock with nothing to wait for.
  EXPECT_FALSE(t.clock.next_due());
  timer->start();
  // The source already reads 1000 here, yet the first tick is due at 1000 and not 2000: the clock
  // counts its own time from zero.
  EXPECT_EQ(*t.clock.next_due(), 1000);
  t.advance(999);
  EXPECT_EQ(ticks, 0);
  t.advance(1);
  EXPECT_EQ(ticks, 1);
  // Ticks fall due at 2000 and 3000, which makes three. Had the second "a" handler been added as
  // well, the first tick alone would have brought 101.
  t.advance(2000);
  EXPECT_EQ(ticks, 3);
  timer->stop();
  t.advance(5000);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(t.clock.next_due());  // nothing due: the loop may sleep
}

TEST(LoopClock, AHandlerMayStopItsTimerAndUnregisterItself) {
  FakeTime t;
  auto timer = t.clock.make_timer(100);
  int ticks = 0;
  timer->on_tick("once", [&] {
    ++ticks;
    // The timer has to cope with its handler being removed while that handler is still running.
    // Left running, it would tick ten times in the 1000 ms below.
    timer->stop();
    timer->off_tick("once");
  });
  timer->start();
  t.advance(1000);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timer->running());
}

TEST(LoopClock, PostedWorkRunsOnALaterTurnAndWakesTheLoopFromAnyThread) {
  FakeTime t;
  // Atomic because the waker is called on whichever thread posts, here once on the test's own and
  // once on the other.
  std::atomic<int> wakes{0};
  t.clock.set_waker([&] { ++wakes; });
  std::vector<int> order;
  // Queued first but due last: the order of running follows the due time, not the order of the
  // calls.
  t.clock.post_after(5, [&] { order.push_back(2); });
  t.clock.post([&] {
    order.push_back(1);
    t.clock.post([&] { order.push_back(3); });  // posted while running: still this turn's run
  });
  EXPECT_TRUE(order.empty());
  std::thread other([&] { t.clock.post([&] { order.push_back(4); }); });
  // Joining before the run makes the order certain: 4 is queued behind 1 by now, while 3 is queued
  // only once 1 runs. The work itself runs on this thread in run_due, so the vector needs no lock.
  other.join();
  // Three pieces of work are waiting but only the two plain posts woke the loop; post_after did
  // not.
  EXPECT_EQ(wakes, 2);
  EXPECT_EQ(*t.clock.next_due(), t.clock.now_ms());
  t.clock.run_due();
  EXPECT_EQ(order, (std::vector<int>{1, 4, 3}));
  t.advance(5);
  EXPECT_EQ(order, (std::vector<int>{1, 4, 3, 2}));
}

TEST(LoopClock, ALateLoopGetsOneTickNotABurst) {
  FakeTime t;
  auto timer = t.clock.make_timer(100);
  int ticks = 0;
  timer->on_tick("n", [&] { ++ticks; });
  timer->start();
  // Set directly and not through advance, which would run the clock at each millisecond and give
  // all ten ticks.
  t.now += 1000;  // the loop was held up for ten periods
  t.clock.run_due();
  EXPECT_EQ(ticks, 1);
  // The clock reads 1000 and the next tick is due at 1100; the missed due times are not kept to be
  // caught up.
  EXPECT_EQ(*t.clock.next_due(), t.clock.now_ms() + 100);
}

// ---- Files ----

struct UserDirCase {
  const char* name;
  const char* config;  // user-dirs.dirs, or nullptr for none
  const char* want;    // relative to HOME unless absolute
};

class UserDirs : public ::testing::TestWithParam<UserDirCase> {};

TEST_P(UserDirs, ReadsTheConfigurationOrFallsBack) {
  const auto& c = GetParam();
  // mkdtemp writes the final name over the X's, so it needs a writable string and not a literal.
  std::string t = (fs::temp_directory_path() / "dressup-home-XXXXXX").string();
  const fs::path home = ::mkdtemp(t.data());
  if (c.config) {
    fs::create_directories(home / ".config");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before user_dir reads it.
    std::ofstream(home / ".config" / "user-dirs.dirs") << c.config;
  }
  // Kept in a local because the lambda hands out a pointer into it, which must stay valid while
  // user_dir uses it.
  const std::string home_s = home.string();
  // Names other than HOME read as unset, so the settings of the machine running the test do not
  // come in through this lookup.
  auto env = [&](const char* n) -> const char* {
    return std::string(n) == "HOME" ? home_s.c_str() : nullptr;
  };
  const fs::path got = platform::sdl::user_dir("XDG_PICTURES_DIR", "Pictures", env);
  // A leading slash marks a result that stands by itself, as "/srv/pics" does; "Bilder" is looked
  // for under the temporary home.
  const fs::path want = c.want[0] == '/' ? fs::path(c.want) : home / c.want;
  EXPECT_EQ(got, want);
  // Reading creates nothing.
  EXPECT_FALSE(fs::exists(home / "Pictures"));
  fs::remove_all(home);
}

// A value counts when it is quoted and begins with $HOME/ or a slash. The relative and the
// unquoted one are passed over for the fallback, just as a missing file or key is.
INSTANTIATE_TEST_SUITE_P(
    Config, UserDirs,
    ::testing::Values(UserDirCase{"Missing", nullptr, "Pictures"},
                      UserDirCase{"Home", "# made by xdg-user-dirs\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                                  "Bilder"},
                      UserDirCase{"Absolute", "XDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
                      UserDirCase{"OtherKeysOnly", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", "Pictures"},
                      UserDirCase{"Relative", "XDG_PICTURES_DIR=\"pics\"\n", "Pictures"},
                      UserDirCase{"Unquoted", "XDG_PICTURES_DIR=$HOME/Pics\n", "Pictures"},
                      UserDirCase{"Spaces", "XDG_PICTURES_DIR=\"$HOME/My Pictures\"\n", "My Pictures"}),
    testing_support::case_name);

TEST(UserDirs, NoHomeNoFolder) {
  auto env = [](const char*) -> const char* { return nullptr; };
  // Without HOME there is nothing to put the fallback under, so the answer is an empty path and
  // not a bare "Pictures", which would depend on the working directory.
  EXPECT_TRUE(platform::sdl::user_dir("XDG_PICTURES_DIR", "Pictures", env).empty());
}

TEST(FileUrls, EscapeAndReadBack) {
  using platform::sdl::file_url;
  using platform::sdl::path_from_file_url;
  EXPECT_EQ(file_url("/home/ann/Documents/somefile.txt"), "file:///home/ann/Documents/somefile.txt");
  // The é is two bytes in UTF-8 and each is escaped, giving %C3%A9. A bare # or ? would begin a
  // fragment or a query and cut the path short; slashes stay as they are.
  EXPECT_EQ(file_url("/home/ann/My Files/é#?.txt"), "file:///home/ann/My%20Files/%C3%A9%23%3F.txt");
  // The percent sign in "c%d" has to be escaped too, or reading back would take it for the start
  // of an escape.
  for (const char* p : {"/a b/c%d/é.jpg", "/plain/x.jpg"}) EXPECT_EQ(path_from_file_url(file_url(p)), p);
  EXPECT_EQ(path_from_file_url("file://localhost/tmp/x.jpg"), "/tmp/x.jpg");
  // A file on another host cannot be named by a local path, so the answer is empty; localhost,
  // above, means this machine.
  EXPECT_EQ(path_from_file_url("file://otherhost/tmp/x.jpg"), "");
  EXPECT_EQ(path_from_file_url("https://example.com/x.jpg"), "");
  EXPECT_EQ(path_from_file_url("file:///tmp/a%00b"), "");  // no NUL smuggled into a path
}

struct NoSaves : platform::sdl::FileOps {};

TEST(Storage, PermissionIsGrantedOnALaterTurnAndTheFileIsNeverMade) {
  FakeTime t;
  std::string tmpl = (fs::temp_directory_path() / "dressup-docs-XXXXXX").string();
  const fs::path docs = ::mkdtemp(tmpl.data());
  struct NullLog : platform::Log {
    void line(std::string_view) override {}
  } log;
  NoSaves ops;
  // Chain, worker and storage are each built on the one before, so the order is fixed; they are
  // destroyed the other way round, storage first.
  platform::sdl::SaveChain chain(log, {}, docs, ops);
  platform::sdl::SaveWorker worker(chain);
  platform::sdl::DesktopStorage storage(t.clock, docs, worker);
  auto file = storage.documents_file("somefile.txt");
  // The handle knows its URL although no such file exists.
  EXPECT_EQ(file->url(), platform::sdl::file_url(docs / "somefile.txt"));
  std::vector<platform::Permission> answers;
  file->on_permission([&](platform::Permission p) { answers.push_back(p); });
  file->request_permission();
  file->request_permission();
  EXPECT_TRUE(answers.empty());  // never inside the call
  t.clock.run_due();
  // Two requests bring two answers; they are not merged into one.
  EXPECT_EQ(answers, (std::vector<platform::Permission>{platform::Permission::kGranted,
                                                        platform::Permission::kGranted}));
  // A handle dropped with an answer on its way is not called.
  file->request_permission();
  // The answer is already queued on the clock and outlives the handle, so running it must notice
  // that the handle is gone. The count stays at two.
  file.reset();
  t.clock.run_due();
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_FALSE(fs::exists(docs / "somefile.txt"));
  fs::remove_all(docs);
}

// ---- House ads ----

struct FakeDisplay : platform::AdDisplay {
  bool show_interstitial(std::function<void()> on_closed) override {
    ++interstitials;
    // Kept even when accept is false, and the counter rises then too, so interstitials counts the
    // attempts and not the ads shown.
    close = std::move(on_closed);
    return accept;
  }
  bool show_banner(std::function<void()> on_clicked) override {
    ++banners;
    click = std::move(on_clicked);
    return accept;
  }
  bool accept = true;
  int interstitials = 0, banners = 0;
  // The test calls these to play the player's part at a moment of its choosing; calling one before
  // anything was shown would throw, as it is empty.
  std::function<void()> close, click;
};

struct Ads : ::testing::Test {
  FakeTime t;
  FakeDisplay display;
  // Built on the clock and the display, so it must be declared after both. The two delays differ
  // so that a test can tell which one it is waiting for.
  platform::HouseAdNetwork network{t.clock, display, {.init_delay_ms = 400, .cache_delay_ms = 900}};
  std::vector<std::string> reports;

  // Every report of every client goes into the one list with its tag, so the list also shows the
  // order in which they came.
  std::unique_ptr<platform::AdClient> client(AdKind kind, const std::string& tag) {
    auto c = network.make_client(kind);
    c->start();  // the game wires its handlers only after start returns
    for (auto r :
         {AdReport::kInitialized, AdReport::kInitFailed, AdReport::kCached, AdReport::kCacheFailed,
          AdReport::kShown, AdReport::kShowFailed, AdReport::kOpened, AdReport::kClosed, AdReport::kLeftApp})
      c->on(r, [this, tag, r] { reports.push_back(tag + ":" + name(r)); });
    return c;
  }
  static std::string name(AdReport r) {
    static const std::map<AdReport, std::string> names = {
        {AdReport::kInitialized, "init"}, {AdReport::kInitFailed, "init-failed"},
        {AdReport::kCached, "cached"},    {AdReport::kCacheFailed, "cache-failed"},
        {AdReport::kShown, "shown"},      {AdReport::kShowFailed, "show-failed"},
        {AdReport::kOpened, "opened"},    {AdReport::kClosed, "closed"},
        {AdReport::kLeftApp, "left-app"}};
    return names.at(r);
  }
};

TEST_F(Ads, ReportsComeLaterInTheOrderOfTheirDelays) {
  auto inters = client(AdKind::kInterstitial, "i");
  inters->cache_interstitial("unit/1");  // asked before the network is up
  EXPECT_TRUE(reports.empty());
  t.advance(399);
  EXPECT_TRUE(reports.empty());
  t.advance(1);
  EXPECT_EQ(reports, (std::vector<std::string>{"i:init"}));
  // The caching delay starts when the network is up, not at the request: 400 + 900 makes it due at
  // 1300, and this stops at 1299.
  t.advance(899);
  EXPECT_EQ(reports.size(), 1u);
  t.advance(1);
  EXPECT_EQ(reports, (std::vector<std::string>{"i:init", "i:cached"}));
}

TEST_F(Ads, InterstitialShowsOnceCachedAndReportsItsClose) {
  auto inters = client(AdKind::kInterstitial, "i");
  inters->show_interstitial();  // nothing cached yet
  t.advance(1);
  EXPECT_EQ(display.interstitials, 0);
  EXPECT_EQ(reports, (std::vector<std::string>{"i:show-failed"}));
  inters->cache_interstitial("unit/1");
  t.advance(2000);
  reports.clear();
  // The display is asked inside the call itself; only the reports wait for a later turn.
  inters->show_interstitial();
  EXPECT_EQ(display.interstitials, 1);
  EXPECT_TRUE(reports.empty());
  t.advance(1);
  EXPECT_EQ(reports, (std::vector<std::string>{"i:shown", "i:opened"}));
  inters->show_interstitial();  // the one cached ad is on screen: no second
  t.advance(1);
  EXPECT_EQ(display.interstitials, 1);
  display.close();
  EXPECT_EQ(reports.back(), "i:show-failed");  // closing reports later, not inside the close
  t.advance(1);
  EXPECT_EQ(reports.back(), "i:closed");
  inters->show_interstitial();  // used up: a new one must be cached first
  t.advance(1);
  EXPECT_EQ(reports.back(), "i:show-failed");
  inters->cache_interstitial("unit/1");
  // The network is already up, so the caching delay alone is enough this time.
  t.advance(900);
  EXPECT_EQ(reports.back(), "i:cached");
}

TEST_F(Ads, BannerShowsOnlyOnceInitialised) {
  auto banner = client(AdKind::kBanner, "b");
  banner->show_banner("unit/2");
  t.advance(1);
  EXPECT_EQ(display.banners, 0);
  EXPECT_EQ(reports, (std::vector<std::string>{"b:show-failed"}));
  // One millisecond has passed already, so this reaches 401, just beyond the 400 that starting up
  // takes.
  t.advance(400);
  banner->show_banner("unit/2");
  t.advance(1);
  EXPECT_EQ(display.banners, 1);
  EXPECT_EQ(reports, (std::vector<std::string>{"b:show-failed", "b:init", "b:shown"}));
  banner->cache_interstitial("unit/2");  // a banner client caches no interstitials
  t.advance(1);
  EXPECT_EQ(reports.back(), "b:cache-failed");
}

TEST_F(Ads, ABannerClickedThroughReportsItOpenedAndThePlayerGoneLater) {
  auto banner = client(AdKind::kBanner, "b");
  t.advance(400);
  banner->show_banner("unit/2");
  t.advance(1);
  ASSERT_TRUE(display.click);
  reports.clear();
  display.click();
  EXPECT_TRUE(reports.empty()) << "never inside the click";
  t.advance(1);
  EXPECT_EQ(reports, (std::vector<std::string>{"b:opened", "b:left-app"}));
  banner.reset();
  // The display still holds the callback although its client is gone, so the callback must not
  // rely on the client being alive.
  display.click();  // a click after the game let go of its client reaches nobody
  t.advance(1);
  EXPECT_EQ(reports.size(), 2u);
}

TEST_F(Ads, ADisplayThatCannotShowReportsAFailure) {
  // The ad is cached as usual; it is the display's refusal that turns the show into a failure.
  display.accept = false;
  auto inters = client(AdKind::kInterstitial, "i");
  inters->cache_interstitial("unit/1");
  t.advance(2000);
  inters->show_interstitial();
  t.advance(1);
  EXPECT_EQ(reports.back(), "i:show-failed");
}

TEST_F(Ads, AClientDroppedWithReportsOnTheirWayIsNotCalled) {
  auto inters = client(AdKind::kInterstitial, "i");
  inters->cache_interstitial("unit/1");
  inters.reset();
  // Well past 1300, when both the start and the caching would have been reported.
  t.advance(5000);
  EXPECT_TRUE(reports.empty());
}

}  // namespace

namespace {

// A flood of clicks on the banner opens its page once, not once per click: a click within a
// second of the last one taken through is the same request. One a second later is a new one.
TEST(BannerClicks, ARepeatWithinASecondIsTheSameRequest) {
  scene::Catalog catalog = scene::load_manifest(testing_support::assets_dir());
  scene::Scene game(catalog);
  game.start();
  platform::null::NullClock clock;
  platform::null::NullBrowser browser;
  platform::SceneStack scenes(browser, clock, "https://example.org/banner");
  scenes.set_game(game);
  int reported = 0;
  // Asserted, not merely expected, because the banner is dereferenced next.
  ASSERT_TRUE(scenes.show_banner([&] { ++reported; }));
  const platform::AdOverlay& banner = *scenes.banner();
  const double x = banner.x + banner.w / 2, y = banner.y + banner.h / 2;
  auto click = [&] {
    scenes.pointer_down(x, y);
    scenes.pointer_up(std::make_pair(x, y));
  };
  for (int i = 0; i < 2000; ++i) {
    click();
    // One millisecond for every four clicks: 2,000 clicks take 500 ms, so all of them fall within
    // a second of the first, the one taken through.
    if (i % 4 == 0) clock.advance(1);  // 2,000 clicks in half a second
  }
  EXPECT_EQ(browser.opened.size(), 1u);
  EXPECT_EQ(reported, 1);
  // The clock now stands 1500 ms after the click that was taken and 1000 ms after the last repeat.
  clock.advance(1000);
  click();
  EXPECT_EQ(browser.opened.size(), 2u);
  EXPECT_EQ(reported, 2);
}

}  // namespace
