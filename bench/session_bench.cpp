// A player's session on the headless platform, at 540x960, 1080x1920 and 2160x3840: every
// frame is timed from the event (a tick or a press) until the screen is composed, as the
// desktop loop makes it, and the worst frame of each moment is reported beside the median.
//
// The logo plays at its own pace (one frame every 16.7 ms), so work the game does in the
// background while it plays has the time it has in the real game; presses come 100 ms apart,
// a quick player. Moments, in order: the first frame; the logo's frames; its hand-over to the
// title; the play button; the first press of every category; swatches of the hair's palette; a run of
// shuffles; zoom toggles; shuffles while zoomed; the saved picture (540x540 at scale 1) right after a
// shuffle.
//
// Run one size alone for the memory figures: resident_MB and peak_MB are the whole process's.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game.h"
#include "colors/palette_table.h"
#include "platform/null/null_platform.h"
#include "render/renderer.h"
#include "render/screen_ahead.h"
#include "scene/manifest.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 1000.0 / 60;
constexpr double kPressGapMs = 100;
constexpr size_t kSwatches = 8;
constexpr int kShuffles = 20;
constexpr int kZoomToggles = 6;
constexpr int kZoomedShuffles = 8;

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Resident and peak resident memory of this process in bytes, from /proc.
double proc_status(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string want = std::string(field) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.rfind(want, 0) == 0) return std::stod(line.substr(want.size())) * 1024;
  return 0;
}

// Frame times of one moment of the session.
struct Moment {
  std::vector<double> ms;
  [[nodiscard]] double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  [[nodiscard]] double median() const {
    if (ms.empty()) return 0;
    std::vector<double> s = ms;
    std::nth_element(s.begin(), s.begin() + static_cast<ptrdiff_t>(s.size() / 2), s.end());
    return s[s.size() / 2];
  }
};

class Session {
 public:
  Session(int width, int height) : assets_(DRESSUP_ASSETS_DIR) {
    launch_start_ = Clock::now();
    scene::Catalog catalog = scene::load_packed_manifest(DRESSUP_MANIFEST_FILE, assets_);
    drawn_ = catalog;
    renderer_ = std::make_unique<render::Renderer>(drawn_, assets_);
    picture_ = std::make_unique<render::RendererPicture>(*renderer_);
    game_ = std::make_unique<app::Game>(std::move(catalog), platform_.platform(picture_.get()));
    target_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    screen_ = std::make_unique<render::ScreenCompositor>(*renderer_, game_->scene());
    ahead_ = std::make_unique<render::NextScreenAhead>(*renderer_);
    vp_ = screen_->fit(width, height);
    platform_.random.sequence.clear();
    for (int i = 0; i < 997; ++i)
      platform_.random.sequence.push_back((i * 0.6180339887) - static_cast<int>(i * 0.6180339887));
  }
  ~Session() {
    ahead_.reset();
    screen_.reset();
    cairo_surface_destroy(target_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  scene::Clip* find(const char* path) { return game_->scene().root().find(path); }

  // The game started and its first frame composed, from before the manifest was read.
  double first_frame() {
    game_->start();
    compose();
    next_ = Clock::now();
    return ms_since(launch_start_);
  }

  // Ticks the logo at its pace until the root reaches its second frame; the hand-over frame
  // is kept apart from the logo's own. Returns the rasters the logo's frames and the hand-over
  // made.
  std::pair<size_t, size_t> play_logo(Moment& logo, Moment& handover) {
    const size_t start = renderer_->rasterized();
    size_t made = 0, logo_made = 0;
    for (int i = 0; i < 20000 && game_->scene().root().current_frame() != 2; ++i) {
      wait(kFrameMs);
      const size_t before = renderer_->rasterized();
      const auto t0 = Clock::now();
      game_->tick();
      compose();
      const bool over = game_->scene().root().current_frame() == 2;
      (over ? handover : logo).ms.push_back(ms_since(t0));
      if (over) {
        made = renderer_->rasterized() - before;
        logo_made = before - start;
      }
    }
    return {logo_made, made};
  }

  // An event and the frame after it, after a pause of a quick player.
  template <typename Fn>
  double frame_after(Fn&& event) {
    wait(kPressGapMs);
    const auto t0 = Clock::now();
    event();
    compose();
    return ms_since(t0);
  }

  double press(const char* path, scene::Event e = scene::Event::kPress) {
    scene::Clip* c = find(path);
    if (!c || !c->listens(e)) throw std::runtime_error(std::string("no button ") + path);
    return frame_after([c, e] { c->fire(e); });
  }

  double save() {
    const auto t0 = Clock::now();
    auto jpeg = picture_->capture_jpeg(game_->scene().root().at("scenario"), 540, 540, 100);
    benchmark::DoNotOptimize(jpeg.data());
    return ms_since(t0);
  }

  render::Renderer& renderer() { return *renderer_; }
  // The share of the screen the last frame drew again.
  [[nodiscard]] double drawn_share() const {
    double px = 0;
    for (const render::PixelRect& r : screen_->damage()) px += double(r.x1 - r.x0) * (r.y1 - r.y0);
    return px / (double(cairo_image_surface_get_width(target_)) * cairo_image_surface_get_height(target_));
  }
  // The swatches the colour menu shows now, by their paths.
  std::vector<std::string> swatches() {
    std::vector<std::string> out;
    const scene::Clip* menu = find("all_colors_menu");
    for (const auto& row : colors::palette_table())
      if (menu && row.frame == menu->current_frame())
        for (int k = 1; k <= 80; ++k)
          if (const std::string path = colors::palette_path(row) + "." + colors::swatch_name(k);
              find(path.c_str()))
            out.push_back(path);
    return out;
  }

 private:
  void compose() {
    screen_->compose(target_, vp_);
    ahead_->after_frame(game_->scene(), cairo_image_surface_get_width(target_),
                        cairo_image_surface_get_height(target_), vp_);
  }
  // Sleeps until ms after the last frame began, as the loop waits for the next event.
  void wait(double ms) {
    next_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
    if (next_ > Clock::now())
      std::this_thread::sleep_until(next_);
    else
      next_ = Clock::now();
  }

  std::filesystem::path assets_;
  Clock::time_point launch_start_, next_;
  platform::null::NullPlatform platform_;
  scene::Catalog drawn_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<render::RendererPicture> picture_;
  std::unique_ptr<app::Game> game_;
  cairo_surface_t* target_ = nullptr;
  std::unique_ptr<render::ScreenCompositor> screen_;
  std::unique_ptr<render::NextScreenAhead> ahead_;
  render::Viewport vp_;
};

// The category bar's buttons, page by page.
const std::vector<std::vector<const char*>>& category_pages() {
  static const std::vector<std::vector<const char*>> pages = {
      {"hairs_bt", "hairs_hl_bt", "eyes_bt", "eyebrows_bt"},
      {"lips_bt", "skintone_bt", "tops_bt", "bottoms_bt"},
      {"skirt_bt", "shoes_bt", "socks_bt", "gloves_bt"},
      {"glasses_bt", "hat_bt", "hair_acc_bt", "mask_bt"},
      {"wings_bt", "bag_bt", "gem_bt", "weapon_bt", "bg_bt"}};
  return pages;
}

void BM_Session(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  Moment first, logo, handover, play, categories, swatches, shuffles, zooms, zoomed, saves;
  std::string worst_category;
  double worst_category_ms = 0, rss = 0;
  for (auto _ : state) {
    Session s(540 * k, 960 * k);
    first.ms.push_back(s.first_frame());
    const auto [logo_made, handover_made] = s.play_logo(logo, handover);
    state.counters["logo_new_rasters"] = static_cast<double>(logo_made);
    state.counters["handover_new_rasters"] = static_cast<double>(handover_made);
    play.ms.push_back(s.press("intro_screen.play_btn"));
    scene::Clip* bar = s.find("icons_menu");
    for (size_t page = 0; page < category_pages().size(); ++page) {
      s.frame_after([&] { bar->show_frame(static_cast<int>(page) + 1); });
      for (const char* name : category_pages()[page]) {
        const double ms = s.press((std::string("icons_menu.") + name).c_str());
        categories.ms.push_back(ms);
        if (ms > worst_category_ms) {
          worst_category_ms = ms;
          worst_category = name;
        }
      }
    }
    // The hair's palette: its swatches tint a part of the figure, as most palettes do.
    s.frame_after([&] { bar->show_frame(1); });
    s.press("icons_menu.hairs_bt");
    double swatch_share = 0;
    const std::vector<std::string> palette = s.swatches();
    for (size_t i = 0; i < palette.size() && i < kSwatches; ++i) {
      swatches.ms.push_back(s.press(palette[i].c_str()));
      swatch_share = std::max(swatch_share, s.drawn_share());
    }
    state.counters["swatch_drawn_pct"] = 100 * swatch_share;
    for (int i = 0; i < kShuffles; ++i) {
      shuffles.ms.push_back(s.press("shuffle_btn_mc.shuffle_btn"));
      if (i == kShuffles / 2) {
        const size_t before = s.renderer().rasterized();
        saves.ms.push_back(s.save());
        state.counters["save_new_rasters"] = static_cast<double>(s.renderer().rasterized() - before);
      }
    }
    for (int i = 0; i < kZoomToggles; ++i) {
      zooms.ms.push_back(s.press(i % 2 == 0 ? "half_body_btn" : "full_body_btn", scene::Event::kClick));
      // What one frame at each zoom paints: both must fit the cache for a toggle to make nothing.
      state.counters[i % 2 == 0 ? "zoom2_frame_MB" : "zoom1_frame_MB"] =
          static_cast<double>(s.renderer().painted_area()) * 4 / 1e6;
    }
    s.press("half_body_btn", scene::Event::kClick);
    double zoomed_frame = 0;
    for (int i = 0; i < kZoomedShuffles; ++i) {
      zoomed.ms.push_back(s.press("shuffle_btn_mc.shuffle_btn"));
      zoomed_frame = std::max(zoomed_frame, static_cast<double>(s.renderer().painted_area()) * 4 / 1e6);
    }
    state.counters["zshuffle_frame_MB"] = zoomed_frame;
    s.press("full_body_btn", scene::Event::kClick);
    rss = proc_status("VmRSS");
    malloc_trim(0);
    state.counters["trimmed_MB"] = proc_status("VmRSS") / 1e6;
    state.counters["cache_MB"] = static_cast<double>(s.renderer().cache_bytes()) / 1e6;
  }
  auto put = [&](const char* name, double v) { state.counters[name] = v; };
  put("first_ms", first.worst());
  put("logo_worst", logo.worst());
  put("handover_ms", handover.worst());
  put("play_ms", play.worst());
  put("category_worst", categories.worst());
  put("category_med", categories.median());
  put("swatch_worst", swatches.worst());
  put("swatch_med", swatches.median());
  put("shuffle_first", shuffles.ms.empty() ? 0 : shuffles.ms.front());
  put("shuffle_worst", shuffles.worst());
  put("shuffle_med", shuffles.median());
  put("zoom_worst", zooms.worst());
  put("zoom_med", zooms.median());
  put("zshuffle_worst", zoomed.worst());
  put("zshuffle_med", zoomed.median());
  put("save_ms", saves.worst());
  put("resident_MB", rss / 1e6);
  put("peak_MB", proc_status("VmHWM") / 1e6);
  state.SetLabel("worst category: " + worst_category);
}
BENCHMARK(BM_Session)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
