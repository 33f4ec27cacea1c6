/*
 * Follows the game from the logo through the title to the stage, and checks what it asks of sound,
 * lifecycle, ads and the timer. The first test builds the game on recording wrappers around the
 * headless platform, so the set-up calls can be compared as one ordered list. Most others drive a
 * Harness on the table's stage and read the headless services, the shell's fields and the log,
 * moving the clock by hand so that countdowns come out exact. The last tests use the shipped art,
 * once with its logo cut short so that the game must refuse it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ads.h"
#include "app/game.h"
#include "scene/manifest.h"
#include "tests/startup/world.h"
#include "tests/support/harness.h"

namespace {

using platform::AdKind;
using platform::AdReport;
using platform::Key;
using scene::Event;
using testing_support::Harness;

// The lines of the shell's sound and ads, in order; other subsystems write their own.
std::vector<std::string> shell_lines(const std::vector<std::string>& log) {
  // Whole lines are compared, so a line with anything added to it is left out.
  std::vector<std::string> out;
  for (const auto& l : log)
    if (l == "Inters Not Ready" || l == "Banner Not Ready..." || l == "mute" || l == "play sounds")
      out.push_back(l);
  return out;
}

// Options for the table's stage. The default architecture leaves the lifecycle handlers
// unregistered, so a test that needs them must ask for "ARM".
Harness::Options world(std::string arch = "x86_64") {
  Harness::Options o;
  o.assets = startup_test::world_dir();
  o.architecture = std::move(arch);
  return o;
}

// --- The start-up's steps in their order, seen from the platform --------------------------------

// Records every call the start-up makes on the platform, in one sequence, with the shell's state
// at that moment, then forwards it to the headless twin.
struct Recorder {
  std::vector<std::string> calls;
  // Not owned. It stays null while the Game is being constructed, and a call noted in that time
  // carries no state.
  app::Game* game = nullptr;

  // Gives an empty string until the shell has its root. A missing zoom button and one without a
  // click handler both read as zoom=0.
  std::string state() const {
    if (!game || !game->shell().app_root) return "";
    const auto& s = game->shell();
    const scene::Clip* zoom = s.app_root->find("full_body_btn");
    return std::string(" soundOn=") + (s.soundOn ? "1" : "0") + " sndBtnTap=" + (s.sndBtnTap ? "1" : "0") +
           " zoom=" + (zoom && zoom->listens(Event::kClick) ? "1" : "0");
  }
  void note(const std::string& what) { calls.push_back(what + state()); }
};

// A platform service that notes its calls in a Recorder and hands them on to `next`.
template <class Service, class Next>
struct Rec : Service {
  // Neither pointer is owned, so the recorder and the wrapped service must both outlive the
  // wrapper.
  Rec(Recorder* recorder, Next* to) : r(recorder), next(to) {}
  Recorder* r;
  Next* next;
};

struct RecAudio : Rec<platform::Audio, platform::Audio> {
  using Rec::Rec;
  // Hands back the headless channel itself, which is why the test can read the music's volume from
  // null.audio.channels.
  std::shared_ptr<platform::Channel> play_music(const std::string& a, int ms, int loops) override {
    r->note("music " + a + " " + std::to_string(ms) + " " + std::to_string(loops));
    return next->play_music(a, ms, loops);
  }
};

struct RecLifecycle : Rec<platform::Lifecycle, platform::null::NullLifecycle> {
  using Rec::Rec;
  std::string architecture() const override {
    r->note("architecture");
    return next->architecture();
  }
  // Writes the root's frame in place of the shell's state. A value of -1 means there is no root
  // yet; 0 means the root exists but has not entered its first frame.
  void set_accessibility_name(const std::string& n) override {
    const auto* root = r->game ? r->game->scene().root_ptr() : nullptr;
    r->calls.push_back("name " + n + " root frame " + std::to_string(root ? root->current_frame() : -1));
    next->set_accessibility_name(n);
  }
  void on_activate(std::function<void()> fn) override {
    r->note("on_activate");
    next->on_activate(std::move(fn));
  }
  void on_deactivate(std::function<void()> fn) override {
    r->note("on_deactivate");
    next->on_deactivate(std::move(fn));
  }
  void on_key(std::function<void(Key)> fn) override {
    r->note("on_key");
    next->on_key(std::move(fn));
  }
  void exit_app() override { next->exit_app(); }
};

// There is no constructor to set the recorder, so make_client must fill in r, kind and next before
// the client is used.
struct RecClient : platform::AdClient {
  Recorder* r;
  std::string kind;
  std::unique_ptr<platform::AdClient> next;
  void start() override {
    r->note(kind + " start");
    next->start();
  }
  // The report goes into the line as its number. The expected list makes its numbers with the same
  // cast, so reordering the enumerators does not break the comparison.
  void on(AdReport rep, std::function<void()> fn) override {
    r->note(kind + " on " + std::to_string(static_cast<int>(rep)));
    next->on(rep, std::move(fn));
  }
  void cache_interstitial(const std::string& id) override {
    r->note(kind + " cache " + id);
    next->cache_interstitial(id);
  }
  // Showing an ad is passed on without a note, so the recorded list covers only the set-up of the
  // clients.
  void show_interstitial() override { next->show_interstitial(); }
  void show_banner(const std::string& id) override { next->show_banner(id); }
};

struct RecAds : Rec<platform::AdNetwork, platform::AdNetwork> {
  using Rec::Rec;
  // The call is noted before the real client exists. The wrapper then owns that client, while
  // null.ads still counts it among its clients.
  std::unique_ptr<platform::AdClient> make_client(AdKind k) override {
    auto c = std::make_unique<RecClient>();
    c->r = r;
    c->kind = k == AdKind::kBanner ? "banner" : "inters";
    r->note("make " + c->kind);
    c->next = next->make_client(k);
    return c;
  }
};

struct RecClock : Rec<platform::Clock, platform::null::NullClock> {
  using Rec::Rec;
  int64_t now_ms() const override { return next->now_ms(); }
  std::unique_ptr<platform::Timer> make_timer(int ms) override {
    r->note("timer " + std::to_string(ms));
    return next->make_timer(ms);
  }
  // Deferred work is forwarded without a note; only the making of a timer appears in the list.
  void post(std::function<void()> fn) override { next->post(std::move(fn)); }
  void post_after(int ms, std::function<void()> fn) override { next->post_after(ms, std::move(fn)); }
};

TEST(StartUp, RunsItsStepsInOrderOnceWhenTheLogoHandsOver) {
  for (const std::string arch : {"ARM", "x86_64"}) {
    platform::null::NullPlatform null;
    null.lifecycle.arch = arch;
    Recorder rec;
    RecAudio audio(&rec, &null.audio);
    RecLifecycle life(&rec, &null.lifecycle);
    RecAds ads(&rec, &null.ads);
    RecClock clock(&rec, &null.clock);
    platform::Platform p = null.platform();
    // Only the clock, audio, lifecycle and ads are wrapped; the other services come straight from
    // the headless platform. The wrappers are declared before the game, so they are destroyed
    // after it.
    platform::Platform view{p.log, clock, audio, life, ads, p.storage, p.browser, p.random, p.picture};
    app::Game game(scene::load_manifest(startup_test::world_dir()), view, app::ArtCheck::kReport);
    // Must be set before start(), because the name call made there looks up the root through it.
    rec.game = &game;
    game.start();
    scene::Clip& root = game.scene().root();
    EXPECT_EQ(root.current_frame(), 1);
    ASSERT_NE(root.child("logo_screen"), nullptr);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"name Pellandor Tovalin Dress Up Game root frame 0"})
        << "the name is set when the root is built, before its frame 1; nothing else happens on the logo";
    rec.calls.clear();
    // The logo stands on frame 1 after start(), so 213 ticks bring it to frame 214 and the single
    // tick after the loop to 215, where it hands over.
    for (int i = 0; i < 213; ++i) game.tick();
    EXPECT_EQ(root.current_frame(), 1) << "the logo's frame 215 is 214 frames after its first";
    EXPECT_TRUE(rec.calls.empty());
    game.tick();
    EXPECT_EQ(root.current_frame(), 2);
    EXPECT_FALSE(root.playing());
    EXPECT_EQ(root.child("logo_screen"), nullptr) << "the logo is dropped with frame 1";

    // Every wanted line ends in zoom=0, although both zoom buttons listen by the time the tick
    // returns. That pins their wiring to a point after the last recorded call, the making of the
    // timer.
    std::vector<std::string> want = {"music TitleMusic 0 9999 soundOn=1 sndBtnTap=0 zoom=0",
                                     "architecture soundOn=1 sndBtnTap=0 zoom=0"};
    // On ARM the three handlers are registered between the architecture query and the ads;
    // elsewhere the list goes straight on to the ads.
    if (arch == "ARM")
      for (const char* h : {"on_activate", "on_deactivate", "on_key"})
        want.push_back(std::string(h) + " soundOn=1 sndBtnTap=0 zoom=0");
    const std::string init = std::to_string(static_cast<int>(AdReport::kInitialized));
    const std::string s = " soundOn=1 sndBtnTap=0 zoom=0";
    // Both clients are made before either starts, and the interstitial's handlers are in place
    // before its first cache request, so a report that follows the request finds a handler
    // waiting.
    for (const std::string& c : std::vector<std::string>{
             "make banner", "make inters", "banner start", "banner on " + init, "inters start",
             "inters on " + init, "inters on " + std::to_string(static_cast<int>(AdReport::kCached)),
             "inters on " + std::to_string(static_cast<int>(AdReport::kClosed)),
             std::string("inters cache ") + app::AdUnits::kInterstitial, std::string("timer 1000")})
      want.push_back(c + s);
    EXPECT_EQ(rec.calls, want) << arch;
    const auto& shell = game.shell();
    EXPECT_TRUE(root.at("full_body_btn").listens(Event::kClick));
    EXPECT_TRUE(root.at("half_body_btn").listens(Event::kClick));
    EXPECT_FALSE(shell.adTimer->running());
    EXPECT_EQ(shell.adTimer->period_ms(), 1000);
    // The retry count starts at 2 and drops by 1 a second. A failed show therefore counts 1, then
    // 0, and tries again on the third tick.
    EXPECT_EQ(std::make_tuple(shell.cdDec, shell.ts, shell.cds), std::make_tuple(1, 2, 2));
    EXPECT_FALSE(shell._initOK || shell._cacheOK || shell._isShow);
    EXPECT_EQ(shell._bannerAdUID, app::AdUnits::kBanner);
    EXPECT_EQ(null.audio.channels.at(0)->volume(), 1);

    rec.calls.clear();
    for (int i = 0; i < 1000; ++i) game.tick();
    EXPECT_EQ(root.current_frame(), 2);
    EXPECT_TRUE(rec.calls.empty()) << "the start-up runs once a run";
    EXPECT_EQ(null.audio.channels.size(), 1u);
    EXPECT_EQ(null.ads.clients.size(), 2u);
  }
}

// Neither ad client has reported anything here, so the one press logs both refusals, the
// interstitial's first. The log is read before the clock moves, since a later retry would add
// another line.
TEST(StartUp, TitleScreenAsksForTheInterstitialThenTheBannerOnce) {
  Harness h(world());
  h.to_title();
  scene::Clip& intro = h.clip("intro_screen");
  EXPECT_EQ(intro.current_frame(), 1);
  EXPECT_FALSE(intro.playing());
  EXPECT_EQ(intro.at("play_btn").handler_names(Event::kPress), std::vector<std::string>{"playbtn"});
  EXPECT_TRUE(shell_lines(h.log()).empty());
  h.press("intro_screen.play_btn");
  EXPECT_TRUE(h.last_routed()) << "the play button is pressed where it is drawn";
  EXPECT_EQ(intro.current_frame(), 2);
  EXPECT_EQ(h.find("intro_screen.play_btn"), nullptr);
  EXPECT_EQ(shell_lines(h.log()), (std::vector<std::string>{"Inters Not Ready", "Banner Not Ready..."}));
  h.advance_frames(120);
  EXPECT_EQ(intro.current_frame(), 2) << "nothing brings the title back";
}

TEST(StartUp, TitleCoversTheStageButtonsUntilPlayIsPressed) {
  Harness h(world());
  h.to_title();
  EXPECT_THROW(h.click("full_body_btn"), std::exception) << "the title's backdrop lies over the zoom buttons";
  h.press("intro_screen.play_btn");
  h.click("half_body_btn");
  EXPECT_TRUE(h.last_routed());
}

TEST(StartUp, ZoomButtonsScaleTheFigure) {
  Harness h(world());
  h.to_stage();
  scene::Clip& doll = h.clip("scenario.doll");
  auto scale = [&] { return std::make_pair(doll.pose().scale_x, doll.pose().scale_y); };
  EXPECT_EQ(scale(), std::make_pair(1.0, 1.0)) << "as the art places it";
  // Taken before any zoom, so that a change of scale that also shifted the doll would be noticed.
  const double x = doll.pose().x, y = doll.pose().y;
  struct Step {
    const char* button;
    double scale;
  };
  // Each button is also pressed twice in a row to show that the scale is set and not multiplied:
  // half body twice gives 2, not 4.
  for (const Step& s : {Step{"half_body_btn", 2}, Step{"half_body_btn", 2}, Step{"full_body_btn", 1},
                        Step{"full_body_btn", 1}, Step{"half_body_btn", 2}}) {
    h.click(s.button);
    EXPECT_EQ(scale(), std::make_pair(s.scale, s.scale)) << s.button;
    EXPECT_EQ(std::make_pair(doll.pose().x, doll.pose().y), std::make_pair(x, y))
        << "about the doll's own origin";
  }
  // Reset and shuffle leave the zoom, wherever their buttons are drawn.
  for (const char* other : {"reset_bt_mc.reset_btn", "shuffle_btn_mc.shuffle_btn"}) {
    h.press(other);
    EXPECT_EQ(scale(), std::make_pair(2.0, 2.0)) << other;
  }
  EXPECT_EQ(h.clip("full_body_btn").handler_names(Event::kClick), std::vector<std::string>{"fullbodybtn"});
  EXPECT_FALSE(h.clip("full_body_btn").listens(Event::kPress)) << "zoom acts on click";
}

// --- Lifecycle, on "ARM" only ------------------------------------------------------------------

TEST(Lifecycle, HandlersOnlyOnArm) {
  struct Case {
    const char* arch;
    bool listens;
  };
  // The near misses show that the match is exact and case-sensitive: "arm" and "ARM64" get no
  // handlers, nor does an empty name.
  for (const Case& c : {Case{"ARM", true}, Case{"x86_64", false}, Case{"arm", false}, Case{"ARM64", false},
                        Case{"aarch64", false}, Case{"", false}}) {
    Harness h(world(c.arch));
    h.to_stage();
    auto& life = h.platform().lifecycle;
    EXPECT_EQ(life.listening(), c.listens) << c.arch;
    auto& ch = *h.platform().audio.channels.at(0);
    // Counted from here because the start-up may already have set the volume. On ARM, leaving and
    // coming back add exactly two settings, 0 and then 1.
    const size_t before = ch.volumes.size();
    life.deactivate();
    EXPECT_EQ(ch.volume(), c.listens ? 0 : 1) << c.arch;
    life.activate();
    EXPECT_EQ(ch.volume(), 1) << c.arch;
    EXPECT_EQ(ch.volumes.size() - before, c.listens ? 2u : 0u) << c.arch;
    life.key(Key::kOther);
    EXPECT_FALSE(life.exited) << c.arch;
    life.key(Key::kBack);
    EXPECT_EQ(life.exited, c.listens) << c.arch;
    EXPECT_EQ(shell_lines(h.log()), (std::vector<std::string>{"Inters Not Ready", "Banner Not Ready..."}))
        << "no sound log line while the sound button was never used";
  }
}

TEST(Lifecycle, ComingBackAppliesTheSoundButtonsChoice) {
  Harness h(world("ARM"));
  h.to_stage();
  auto& shell = h.shell();
  auto& ch = *h.platform().audio.channels.at(0);
  auto& life = h.platform().lifecycle;
  struct Case {
    bool soundOn;
    std::vector<double> volumes;  // set on deactivate, activate, checkMute
    const char* line;
  };
  // Coming back first sets the volume to 1, and only then does checkMute apply the choice, so a
  // muted game records 0, 1, 0. Both cases share one harness, which is why the volumes are cleared
  // and the log lines counted from a fresh mark.
  for (const Case& c : {Case{false, {0, 1, 0}, "mute"}, Case{true, {0, 1, 1}, "play sounds"}}) {
    shell.soundOn = c.soundOn;  // as the sound toggle leaves them
    // Without this flag no choice is applied on return: the test above gets two volume settings
    // and no log line.
    shell.sndBtnTap = true;
    ch.volumes.clear();
    const size_t lines = shell_lines(h.log()).size();
    life.deactivate();
    life.activate();
    EXPECT_EQ(ch.volumes, c.volumes) << c.line;
    ASSERT_EQ(shell_lines(h.log()).size(), lines + 1);
    EXPECT_EQ(shell_lines(h.log()).back(), c.line);
    EXPECT_EQ(shell.soundOn, c.soundOn) << "checkMute keeps the player's choice";
  }
}

// --- Ads ----------------------------------------------------------------------------------------

struct AdRun {
  Harness h{world()};
  platform::null::NullAdClient* banner = nullptr;
  platform::null::NullAdClient* inters = nullptr;
  AdRun() {
    h.to_title();
    banner = h.platform().ads.client(AdKind::kBanner);
    inters = h.platform().ads.client(AdKind::kInterstitial);
  }
  int count(const std::string& line) const { return int(std::count(h.log().begin(), h.log().end(), line)); }
};

TEST(Ads, SetUpStartsBothClientsAndCachesTheFirstInterstitial) {
  AdRun r;
  EXPECT_EQ(r.banner->starts, 1);
  EXPECT_EQ(r.inters->starts, 1);
  EXPECT_TRUE(r.banner->wired(AdReport::kInitialized));
  for (AdReport ignored : {AdReport::kInitFailed, AdReport::kShown, AdReport::kShowFailed, AdReport::kOpened,
                           AdReport::kClosed, AdReport::kLeftApp, AdReport::kCached})
    EXPECT_FALSE(r.banner->wired(ignored));
  for (AdReport wired : {AdReport::kInitialized, AdReport::kCached, AdReport::kClosed})
    EXPECT_TRUE(r.inters->wired(wired));
  // A failed cache has no handler, so it changes nothing by itself; the countdown after a refused
  // show is what tries again.
  for (AdReport ignored : {AdReport::kInitFailed, AdReport::kShown, AdReport::kShowFailed,
                           AdReport::kCacheFailed, AdReport::kOpened, AdReport::kLeftApp})
    EXPECT_FALSE(r.inters->wired(ignored));
  // This request goes out during set-up, before either client has reported that it is initialised.
  EXPECT_EQ(r.inters->cache_requests, std::vector<std::string>{app::AdUnits::kInterstitial});
  EXPECT_TRUE(r.banner->cache_requests.empty());
}

// An interstitial needs an initialised report from either client and a cached report from its own.
// The banner needs only the initialised report, but is asked for once, at the press. With reports
// arriving at 1 s, the interstitial therefore shows on the retry at 3 s while the banner stays
// away.
TEST(Ads, Timeline) {
  struct Case {
    const char* what;
    // Reports delivered before the play press, and 1 s after it.
    std::vector<std::pair<bool, AdReport>> before, after_1s;  // first: from the interstitial client
    int64_t shown_at;                                         // ms after the press; -1: never in 10 s
    // A game that is not ready refuses at 0, 3, 6 and 9 s, which gives 4 lines; the next try, at
    // 12 s, falls outside the window.
    int inters_not_ready;                                     // log lines within 10 s of the press
    bool banner;
  };
  const auto I = AdReport::kInitialized;
  const auto C = AdReport::kCached;
  const std::vector<Case> cases = {
      {"ready before the press", {{true, I}, {true, C}}, {}, 0, 0, true},
      {"banner client initialised, cached before the press", {{false, I}, {true, C}}, {}, 0, 0, true},
      {"ready one second after", {}, {{false, I}, {true, C}}, 3000, 1, false},
      {"never ready", {}, {}, -1, 4, false},
      {"only the interstitial client initialised", {{true, I}}, {}, -1, 4, true},
      {"cached but never initialised", {{true, C}}, {}, -1, 4, false},
      {"cache failed", {{true, I}, {true, AdReport::kCacheFailed}}, {}, -1, 4, true},
  };
  for (const auto& c : cases) {
    AdRun r;
    auto deliver = [&](const auto& reports) {
      for (auto [from_inters, rep] : reports) (from_inters ? r.inters : r.banner)->report(rep);
    };
    deliver(c.before);
    r.h.press("intro_screen.play_btn");
    // A show made by the press itself counts as 0 ms, before the clock has moved.
    int64_t shown = r.inters->interstitial_shows ? 0 : -1;
    // In 10 ms steps: the timer beats whole seconds, so a step ending on t says "by t, not before t - 10".
    for (int64_t t = 10; t <= 10000; t += 10) {
      r.h.advance_ms(10);
      // Delivered after the step that ends on 1000 ms, so the timer's first tick has already
      // passed.
      if (t == 1000) deliver(c.after_1s);
      if (shown < 0 && r.inters->interstitial_shows) shown = t;
    }
    EXPECT_EQ(shown, c.shown_at) << c.what;
    EXPECT_LE(r.inters->interstitial_shows, 1) << c.what;
    EXPECT_EQ(r.count("Inters Not Ready"), c.inters_not_ready) << c.what;
    EXPECT_EQ(r.banner->banner_requests.size(), c.banner ? 1u : 0u) << c.what;
    if (c.banner) {
      EXPECT_EQ(r.banner->banner_requests.at(0), app::AdUnits::kBanner) << c.what;
    }
    // The refusal is logged once at most, because the banner is not retried as the interstitial
    // is.
    EXPECT_EQ(r.count("Banner Not Ready..."), c.banner ? 0 : 1) << c.what;
    // The flag follows the banner: in the case that shows an interstitial at 3 s without a banner,
    // it stays false.
    EXPECT_EQ(r.h.shell()._isShow, c.banner) << c.what;
    if (shown >= 0) {
      EXPECT_FALSE(r.h.shell().adTimer->running()) << c.what << ": stays stopped once shown";
    }
    // Retries reuse the one timer made at start-up and do not make more.
    EXPECT_LE(r.h.platform().clock.timers().size(), 1u) << c.what;
    EXPECT_TRUE(r.inters->banner_requests.empty() && r.banner->interstitial_shows == 0) << c.what;
  }
}

// The refusal at the press is not in the list, because lines are compared only across each 10 ms
// step. The times 3000 to 12000 are the retries alone.
TEST(Ads, NeverReadyRetriesEveryThreeSeconds) {
  AdRun r;
  r.h.press("intro_screen.play_btn");
  std::vector<int64_t> attempts;
  for (int64_t t = 10; t <= 12000; t += 10) {
    const int before = r.count("Inters Not Ready");
    r.h.advance_ms(10);
    if (r.count("Inters Not Ready") > before) attempts.push_back(t);
  }
  EXPECT_EQ(attempts, (std::vector<int64_t>{3000, 6000, 9000, 12000}));
  // The cast is unchecked and relies on the headless clock making timers of this type. A count of
  // 1 after four retries shows that handlers do not pile up.
  auto* timer = static_cast<platform::ScheduledTimer*>(r.h.shell().adTimer.get());
  EXPECT_EQ(timer->handler_count(), 1u) << "one countdown at a time";
}

TEST(Ads, ASecondFailedAttemptDuringACountdownOnlyRestartsTheCount) {
  AdRun r;
  r.h.press("intro_screen.play_btn");  // fails at 0 ms
  r.h.advance_ms(1500);
  // The one tick so far, at 1 s, took the count from 2 to 1.
  EXPECT_EQ(r.h.shell().cds, 1);
  app::ShowInterstitial(r.h.shell());  // fails again: count back to 2, the timer keeps its beat
  EXPECT_EQ(r.h.shell().cds, 2);
  auto* timer = static_cast<platform::ScheduledTimer*>(r.h.shell().adTimer.get());
  EXPECT_EQ(timer->handler_count(), 1u);
  // This stops at 3999 ms, just short of the tick. Had the second failure restarted the timer as
  // well, the next try would have come at 4500 ms and not at 4000.
  r.h.advance_ms(2499);  // ticks at 2 s and 3 s count 1 and 0
  EXPECT_EQ(r.count("Inters Not Ready"), 2);
  r.h.advance_ms(1);  // the tick at 4 s tries again
  EXPECT_EQ(r.count("Inters Not Ready"), 3);
}

TEST(Ads, AClosedInterstitialCachesTheNextOneAndShowsNoOther) {
  AdRun r;
  r.inters->report(AdReport::kInitialized);
  r.inters->report(AdReport::kCached);
  r.h.press("intro_screen.play_btn");
  ASSERT_EQ(r.inters->interstitial_shows, 1);
  r.inters->report(AdReport::kClosed);
  EXPECT_EQ(r.inters->cache_requests,
            (std::vector<std::string>{app::AdUnits::kInterstitial, app::AdUnits::kInterstitial}));
  // Closing the ad does not clear the flag, so the test shows that a second interstitial stays
  // away even with one marked as cached.
  EXPECT_TRUE(r.h.shell()._cacheOK);
  r.inters->report(AdReport::kCached);
  r.h.advance_ms(10000);
  r.h.advance_frames(60);
  EXPECT_EQ(r.inters->interstitial_shows, 1) << "one interstitial a run";
  // Both ads were ready at the press, so no refusal was logged and no retry countdown began.
  EXPECT_TRUE(shell_lines(r.h.log()).empty());
}

// --- The shipped art ----------------------------------------------------------------------------

// The game as it ships: every subsystem's art checked, nothing left out.
TEST(ShippedArt, FitsEverySubsystem) {
  platform::null::NullPlatform null;
  // The exception is caught so that the failure prints the list of faults it carries.
  try {
    app::Game game(scene::load_manifest(testing_support::assets_dir()), null.platform());
  } catch (const scene::ManifestError& e) {
    ADD_FAILURE() << e.what();
  }
  Harness h;
  EXPECT_EQ(h.art_faults(), std::vector<std::string>{});
}

// A fault in the shipped manifest stops the game before anything is built, naming the file.
TEST(ShippedArt, AShortLogoStopsTheGame) {
  scene::Catalog c = scene::load_manifest(testing_support::assets_dir());
  scene::ClipClass logo = *c.find_class("logo_screen");
  // One frame short of 215, the frame on which the logo hands over to the title.
  logo.frame_count = 214;
  c.add_class(logo);
  platform::null::NullPlatform null;
  try {
    // start() is not called: the constructor itself must throw, and reaching the next line is the
    // failure.
    app::Game game(std::move(c), null.platform());
    ADD_FAILURE() << "the game was built";
  } catch (const scene::ManifestError& e) {
    const std::string msg = e.what();
    EXPECT_EQ(msg.rfind((testing_support::assets_dir() / "manifest.json").string() +
                            ": the art does not fit the game:",
                        0),
              0u)
        << msg;
    EXPECT_NE(msg.find("clip class 'logo_screen' has 214 frames"), std::string::npos) << msg;
    EXPECT_NE(msg.find("215"), std::string::npos) << msg;
  }
  // No music channel and no ad client exist, so the refusal came before any start-up step touched
  // the platform.
  EXPECT_TRUE(null.audio.channels.empty() && null.ads.clients.empty());
}

TEST(ShippedArt, GoesFromLaunchToTheStage) {
  // Default options leave the assets as they are, so this run uses the shipped art; last_routed()
  // then shows that the play button can be reached where that art draws it.
  Harness h;
  h.to_title();
  EXPECT_EQ(h.platform().lifecycle.accessibility_name, "Pellandor Tovalin Dress Up Game");
  h.press("intro_screen.play_btn");
  EXPECT_TRUE(h.last_routed());
  EXPECT_EQ(h.clip("intro_screen").current_frame(), 2);
}

}  // namespace
