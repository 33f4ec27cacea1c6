// The browser device. Sections: services, the screen, input, the loop, the page's calls.
#include "platform/web/web_device.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <optional>

#include "platform/device_lifecycle.h"
#include "platform/device_random.h"
#include "platform/game_loop.h"
#include "platform/web/page.h"
#include "platform/web/web_painter.h"
#include "render/damage.h"
#include "render/walk.h"
#include "scene/scene.h"

namespace platform::web {

namespace {

// How often a screen shown from stand-ins is drawn again while its own rasters keep coming. Each
// frame in between puts the sharp one off: it is a long task on a slow phone, and the painters
// slow while the page's thread works. So the screen waits for the last raster unless the
// painters take long.
constexpr double kSharpenMs = 400;

// ---- Services ----

class ConsoleLog : public Log {
 public:
  void line(std::string_view text) override { dressup_log(std::string(text).c_str()); }
};

// The game names its music; the files are the art's.
const std::map<std::string, std::string>& music_files() {
  static const std::map<std::string, std::string> files = {{"TitleMusic", "sound/title.ogg"}};
  return files;
}

class PageChannel : public Channel {
 public:
  explicit PageChannel(int id) : id_(id) {}
  void set_volume(double v) override {
    volume_ = std::clamp(v, 0.0, 1.0);
    if (id_) dressup_set_volume(id_, volume_);
  }
  [[nodiscard]] double volume() const override { return volume_; }

 private:
  int id_;  // 0: silent, nothing plays
  double volume_ = 1;
};

// The page plays the tune once the browser lets it (after the player's first touch).
class PageAudio : public Audio {
 public:
  explicit PageAudio(Log& log) : log_(&log) {
    for (const auto& [name, file] : music_files()) dressup_load_music(file.c_str());
  }
  std::shared_ptr<Channel> play_music(const std::string& asset, int start_ms, int loops) override {
    auto file = music_files().find(asset);
    if (file == music_files().end()) {
      log_->line("no music named " + asset);
      return std::make_shared<PageChannel>(0);
    }
    const int id = next_++;
    dressup_play_music(id, file->second.c_str(), start_ms, loops);
    return std::make_shared<PageChannel>(id);
  }

 private:
  Log* log_;
  int next_ = 1;
};

class PageLifecycle : public DeviceLifecycle {
 public:
  explicit PageLifecycle(std::string arch) : arch_(std::move(arch)) {}
  [[nodiscard]] std::string architecture() const override { return arch_; }
  void set_accessibility_name(const std::string& name) override { dressup_set_title(name.c_str()); }
  // The page's history gets an entry of the game's own only when the game listens for keys, so
  // that elsewhere the browser's back leaves the page at once.
  void on_key(std::function<void(Key)> fn) override {
    DeviceLifecycle::on_key(std::move(fn));
    if (listening_for_keys()) dressup_arm_back();
  }
  void exit_app() override {
    DeviceLifecycle::exit_app();
    dressup_exit();
  }
  /// The browser's or the phone's back.
  void back() {
    if (!listening_for_keys()) return;
    key(Key::kBack);
    if (!quit()) dressup_arm_back();  // the game stays: back reaches it again next time
  }

 private:
  std::string arch_;
};

class PageBrowser : public Browser {
 public:
  // A new window that gets no handle on the game; a blocked pop-up changes nothing here.
  void open_url(const std::string& url, const std::string&) override { dressup_open_url(url.c_str()); }
};

class PageFile : public FileHandle {
 public:
  PageFile(Clock& clock, std::string name) : clock_(&clock), name_(std::move(name)) {}
  [[nodiscard]] std::string url() const override { return "file:///documents/" + name_; }
  // The page saves through the share sheet, the save dialog or a download, none of which needs a
  // permission: granted, on a later turn.
  void request_permission() override {
    auto fn = handler_;
    clock_->post([fn] {
      if (fn) fn(Permission::kGranted);
    });
  }
  void on_permission(std::function<void(Permission)> fn) override { handler_ = std::move(fn); }

 private:
  Clock* clock_;
  std::string name_;
  std::function<void(Permission)> handler_;
};

class PageSaveDialog : public SaveDialog {
 public:
  void save(std::vector<uint8_t> bytes, const std::string& default_name) override {
    dressup_save(bytes.data(), bytes.size(), default_name.c_str());
  }
};

class PageStorage : public Storage {
 public:
  explicit PageStorage(Clock& clock) : clock_(&clock) {}
  std::unique_ptr<FileHandle> documents_file(const std::string& name) override {
    return std::make_unique<PageFile>(*clock_, name);
  }
  std::unique_ptr<SaveDialog> make_save_dialog() override { return std::make_unique<PageSaveDialog>(); }

 private:
  Clock* clock_;
};

}  // namespace

// ---- The screen ----

struct WebDevice::Impl {
  Impl(HouseAdSettings ads_settings, std::string arch)
      : lifecycle(std::move(arch)),
        audio(log),
        loop(browser, std::move(ads_settings), emscripten_get_now),
        storage(loop.clock) {
    loop.clock.set_waker([] { dressup_wake(0); });
  }

  void draw();
  void schedule();
  [[nodiscard]] std::optional<std::pair<double, double>> to_game(double x, double y) const;

  ConsoleLog log;
  PageLifecycle lifecycle;
  PageAudio audio;
  DeviceRandom random;
  PageBrowser browser;
  GameLoop loop;
  PageStorage storage;
  WebPicture* picture = nullptr;

  scene::Scene* game = nullptr;
  WebPainter* painter = nullptr;
  bool failed = false;
  bool visible = true;
  int width = 0, height = 0;  // the canvas's device pixels
  bool hand_shown = false;
  std::function<void()> first_frame;  // runs once, after the first frame

  // What is on the screen, and a frame held back until its rasters are all at hand.
  struct Frame {
    render::ScreenStamp stamp;
    uint64_t ads = 0;
    render::ScreenPlan plan;
    std::vector<render::DrawItem> ad_items;
    bool sharp = false;  // every drawing from its own raster, none stretched from another's
  };
  void paint(const Frame& f);
  // The items of a list as the painter paints them now: each with the raster it comes from and
  // the pixels it covers, those it leaves out or that show nothing left out.
  void as_painted(const std::vector<render::DrawItem>& items, std::vector<render::DrawItem>& out);
  // What the canvas shows, as painted: a frame is drawn again only where it differs, and only
  // when canvas_kept (the canvas has not been resized or lost its context since).
  render::ScreenPlan canvas_game, canvas_ads;
  bool canvas_kept = false;
  std::vector<render::DrawItem> touched;  // kept between frames for its capacity
  bool rasters_came = false;              // since the screen was last painted
  double painted_at = 0;                  // when that ended, in ms of emscripten_get_now()
  std::optional<Frame> shown, held_back;
  render::Viewport shown_vp;
};

void WebDevice::Impl::draw() {
  if (width <= 0 || height <= 0) return;
  if (!held_back) {
    const render::Viewport vp =
        render::fit(width, height, game->catalog().stage_width, game->catalog().stage_height);
    Frame f;
    f.stamp = render::stamp(*game, width, height, vp);
    f.ads = loop.scenes.stamp();
    // A canvas that lost what it showed is drawn whole from a frame planned afresh, its rasters
    // asked for again: those of the screen shown may have gone from the cache since.
    if (shown && canvas_kept && shown->stamp == f.stamp && shown->ads == f.ads) {
      // Shown from stand-ins: the rasters that have come since are painted in. After a zoom
      // that is most of the screen again, at a phone's pace a long task of its own that also
      // slows the painters, so they are painted in all at once as the last comes, or every
      // kSharpenMs while they keep coming.
      const double now = emscripten_get_now();
      if (!shown->sharp && rasters_came && (painter->making() == 0 || now - painted_at >= kSharpenMs)) {
        rasters_came = false;
        shown->sharp = painter->ready(shown->plan.items) && painter->ready(shown->ad_items);
        paint(*shown);
      }
      return;
    }
    render::plan_screen(*game, width, height, vp, *painter, f.plan);
    // The ads over the game, on the whole canvas as the desktop draws them.
    for (const render::PlacedScene& ad : render::place_ads(loop.scenes, vp))
      render::walk(ad.scene->root(), ad.vp, width, height, ad.scene->held(), *painter, f.ad_items);
    held_back = std::move(f);
  }
  // Both lists are asked for at once, so that their rasters are made together.
  const bool game_ready = painter->ready(held_back->plan.items);
  const bool ads_ready = painter->ready(held_back->ad_items);
  held_back->sharp = game_ready && ads_ready;
  // The previous frame stays until this one can be shown whole, if need be from rasters of its
  // drawings at other scales (a zoom) while its own are made. A press is answered at once: once
  // a screen is up, what lies outside the stage (a panel, its decorations and swatches, a
  // button) comes in a frame later if its raster is still being made; the stage, the figure
  // above all, changes whole.
  const bool allow_later = shown.has_value();
  if (!held_back->sharp && !(painter->presentable(held_back->plan.items, allow_later) &&
                             painter->presentable(held_back->ad_items, allow_later))) {
    dressup_held();
    return;
  }
  rasters_came = false;
  paint(*held_back);
  shown_vp = held_back->plan.vp;
  shown = std::move(held_back);
  held_back.reset();
  // The rest of the art is fetched only now, so the first frame's own files come first.
  if (auto first = std::move(first_frame)) {
    first_frame = nullptr;
    loop.clock.post(std::move(first));
  }
}

void WebDevice::Impl::as_painted(const std::vector<render::DrawItem>& items,
                                 std::vector<render::DrawItem>& out) {
  out.clear();
  for (const render::DrawItem& item : items) {
    const WebPainter::Painted p = painter->painted(item);
    if (!p.source) continue;
    out.push_back(item);
    out.back().source = p.source;
    out.back().bounds = p.box;
  }
}

void WebDevice::Impl::paint(const Frame& f) {
  const render::PixelRect whole{0, 0, f.stamp.width, f.stamp.height};
  const bool kept = painter->begin(0, whole.x1, whole.y1) && canvas_kept;
  render::ScreenPlan now{f.plan.vp, f.plan.area, {}}, ads_now{f.plan.vp, whole, {}};
  as_painted(f.plan.items, now.items);
  as_painted(f.ad_items, ads_now.items);
  const std::vector<render::PixelRect> rects =
      kept ? render::damage(canvas_game, now, canvas_ads, ads_now, whole)
           : std::vector<render::PixelRect>{whole};
  double drawn = 0;
  if (!rects.empty()) {
    // Each rectangle is drawn afresh as the whole screen would be, cut at its edges: black, the
    // white game, the game's items cut at its area, the ads over it.
    painter->clip(0, rects);
    painter->fill(0, whole, 0x000000);
    painter->fill(0, f.plan.area, 0xffffff);
    render::touching(now, rects, touched);
    painter->paint(0, touched, f.plan.area.x0, f.plan.area.y0, f.plan.area);
    render::touching(ads_now, rects, touched);
    painter->paint(0, touched, 0, 0);
    painter->unclip(0);
    for (const render::PixelRect& r : rects) drawn += double(r.x1 - r.x0) * (r.y1 - r.y0);
  }
  canvas_game = std::move(now);
  canvas_ads = std::move(ads_now);
  canvas_kept = true;
  dressup_shown(f.sharp ? 1 : 0, drawn);
  painted_at = emscripten_get_now();
}

std::optional<std::pair<double, double>> WebDevice::Impl::to_game(double x, double y) const {
  return render::to_logical(shown_vp, x, y, game->catalog().stage_width, game->catalog().stage_height);
}

// ---- The loop ----

// Frames come from the page's animation frames while the game plays (timers while the page is
// hidden, where the browser gives none); otherwise the page wakes the game only when work falls
// due, and not at all when none waits.
void WebDevice::Impl::schedule() {
  if (failed || lifecycle.quit()) return;
  const bool animating = loop.animating();
  const bool frame_wanted = animating || held_back.has_value() || !shown || !canvas_kept ||
                            !(shown->stamp == render::stamp(*game, width, height, shown_vp)) ||
                            shown->ads != loop.scenes.stamp();
  if (frame_wanted && visible && (!held_back || animating)) dressup_request_frame();
  if (frame_wanted && !visible && animating) dressup_wake(*loop.next_frame_ms());
  if (auto work = loop.next_work_ms()) dressup_wake(*work);
}

void WebDevice::turn() {
  Impl& m = *impl_;
  if (m.failed || m.lifecycle.quit() || !m.game) return;
  try {
    // A frame held back may show the ad that has just closed, whose drawings are gone with it.
    if (m.loop.turn().ad_closed) m.held_back.reset();
    if (m.lifecycle.quit()) return;
    m.draw();
    if (m.picture) m.picture->resume();
    m.painter->end_turn();
    m.schedule();
  } catch (const std::exception& e) {
    fail(e.what());
  }
}

// ---- Input ----

void WebDevice::pointer(int kind, double x, double y, bool input_waits) {
  Impl& m = *impl_;
  if (m.failed || m.lifecycle.quit() || !m.game) return;
  try {
    const auto at = m.to_game(x, y);
    switch (kind) {
      case 0: {
        const bool want = at && m.loop.scenes.hand_cursor_at(at->first, at->second);
        if (want != m.hand_shown) dressup_set_cursor(want ? 1 : 0);
        m.hand_shown = want;
        return;
      }
      case 1:
        if (at) m.loop.scenes.pointer_down(at->first, at->second);
        break;
      case 2:
        m.loop.scenes.pointer_up(at);
        break;
      default:
        m.loop.scenes.pointer_cancel();
        break;
    }
  } catch (const std::exception& e) {
    fail(e.what());
    return;
  }
  // A frame still held back for its rasters was never seen, and a press changes what the screen
  // should show: planned anew, the press's own frame is not kept waiting behind the old one (a
  // tap's release, its down frame held back by the figure's rasters, would otherwise show the
  // figure as it was once those come, and only then its own).
  m.held_back.reset();
  if (input_waits)
    dressup_wake(0);
  else
    turn();
}

void WebDevice::resize(int width, int height) {
  impl_->width = width;
  impl_->height = height;
  turn();
}

// Once the game has ended neither the page's showing nor its back reaches it.
void WebDevice::set_visible(bool visible) {
  impl_->visible = visible;
  if (impl_->lifecycle.quit()) return;
  impl_->lifecycle.set_active(visible);
  turn();
}

void WebDevice::redraw() {
  impl_->shown.reset();
  impl_->held_back.reset();
  impl_->canvas_kept = false;
  turn();
}

void WebDevice::back() {
  if (impl_->lifecycle.quit()) return;
  impl_->lifecycle.back();
  turn();
}

WebDevice::WebDevice(HouseAdSettings ads, std::string architecture)
    : impl_(std::make_unique<Impl>(std::move(ads), std::move(architecture))) {}

WebDevice::~WebDevice() = default;

Platform WebDevice::platform(Picture& picture) {
  impl_->picture = dynamic_cast<WebPicture*>(&picture);
  return Platform{impl_->log,     impl_->loop.clock, impl_->audio,  impl_->lifecycle, impl_->loop.ads,
                  impl_->storage, impl_->browser,    impl_->random, picture};
}

void WebDevice::run(scene::Scene& scene, WebPainter& painter, std::function<void()> first_frame) {
  Impl& m = *impl_;
  m.first_frame = std::move(first_frame);
  m.game = &scene;
  m.painter = &painter;
  m.loop.start(scene);
  painter.set_listener(
      [this, &m] {
        m.rasters_came = true;
        // A frame held back, or shown from stand-ins, is drawn as the last of its rasters comes,
        // not at the animation frame after: it is on the screen a frame sooner.
        if ((m.held_back || (m.shown && !m.shown->sharp)) && m.painter->making() == 0)
          turn();
        else
          dressup_request_frame();
      },
      [this](const std::string& msg) { fail(msg); });
  dressup_attach();
  turn();
}

void WebDevice::fail(const std::string& message) {
  impl_->failed = true;
  dressup_fail(message.c_str());
}

}  // namespace platform::web
