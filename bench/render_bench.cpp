// Figures of the renderer, each beside the floor it is compared with in the same run:
//   compose   the whole screen from cached rasters, and a memcpy of the same target
//   restyle   a press that shows new styles on the figure, until the next frame is ready
//   save      the stage composed at 540x540 and encoded as JPEG at quality 100
//   launch    from reading the manifest to the first frame composed, and an empty frame
//   idle      asking for a frame when nothing changed
//   memory    resident memory after every category has been shown
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/screens.h"
#include "scene/manifest.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Device sizes of the 540x960 screen: scale 1 and 2.
int width_of(const benchmark::State& s) {
  return 540 * static_cast<int>(s.range(0));
}
int height_of(const benchmark::State& s) {
  return 960 * static_cast<int>(s.range(0));
}

// Seconds of one memcpy of a target of that many bytes, averaged.
double memcpy_seconds(size_t bytes) {
  std::vector<uint8_t> a(bytes, 1), b(bytes);
  constexpr int kRounds = 200;
  const auto t0 = Clock::now();
  for (int i = 0; i < kRounds; ++i) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(Clock::now() - t0).count() / kRounds;
}

// Composes a screen every iteration (invalidated, so it always draws) and reports how many
// rasters a frame paints and how it compares with a memcpy of the target.
void compose_loop(benchmark::State& state, render::Renderer& renderer, const scene::Scene& scene) {
  const int w = width_of(state), h = height_of(state);
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  render::ScreenCompositor screen(renderer, scene);
  const render::Viewport vp = screen.fit(w, h);
  screen.compose(pixels.data(), w, h, w * 4, vp);  // rasters into the cache
  const auto t0 = Clock::now();
  for (auto _ : state) {
    screen.invalidate();
    screen.compose(pixels.data(), w, h, w * 4, vp);
    benchmark::DoNotOptimize(pixels.data());
  }
  const double per = std::chrono::duration<double>(Clock::now() - t0).count() / state.iterations();
  state.counters["rasters"] = static_cast<double>(renderer.painted());
  state.counters["Mpx"] = static_cast<double>(renderer.painted_area()) / 1e6;
  state.counters["x_memcpy"] = per / memcpy_seconds(pixels.size());
}

void BM_Memcpy(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(width_of(state)) * height_of(state) * 4;
  std::vector<uint8_t> a(bytes, 1), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_ComposeLayers(benchmark::State& state) {
  LayerScreen screen(80);
  compose_loop(state, *screen.renderer, *screen.scene_);
}
BENCHMARK(BM_ComposeLayers)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ComposeGame(benchmark::State& state) {
  GameScreen g;
  if (!g.note.empty()) state.SetLabel(g.note);
  compose_loop(state, *g.renderer, g.scene());
}
BENCHMARK(BM_ComposeGame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Every layer of the stage shows a style not drawn before: rasterising them all is the work of
// a shuffle, which restyles the figure's parts at once. The rest of the screen stays cached.
void BM_RestyleLayers(benchmark::State& state) {
  LayerScreen screen(static_cast<int>(state.range(1)));
  const int w = width_of(state), h = height_of(state);
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  render::ScreenCompositor compositor(*screen.renderer, *screen.scene_);
  const render::Viewport vp = compositor.fit(w, h);
  int style = 1;
  for (auto _ : state) {
    state.PauseTiming();
    screen.renderer->clear_cache();
    compositor.invalidate();
    compositor.compose(pixels.data(), w, h, w * 4, vp);
    style = style % LayerScreen::kStyles + 1;
    screen.restyle(style);
    const size_t before = screen.renderer->rasterized();
    state.ResumeTiming();
    compositor.compose(pixels.data(), w, h, w * 4, vp);
    state.PauseTiming();
    state.counters["new_rasters"] = static_cast<double>(screen.renderer->rasterized() - before);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RestyleLayers)->Args({1, 60})->Args({2, 60})->Unit(benchmark::kMillisecond)->Iterations(24);

// The game's own shuffle button, pressed with fresh random numbers each time, then a frame.
void BM_ShuffleGame(benchmark::State& state) {
  GameScreen g;
  scene::Clip* button = g.game ? g.scene().root().find("shuffle_btn_mc.shuffle_btn") : nullptr;
  if (!button || !button->listens(scene::Event::kPress)) {
    state.SkipWithError("the game has no shuffle button on this art yet");
    return;
  }
  const int w = width_of(state), h = height_of(state);
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  render::ScreenCompositor compositor(*g.renderer, g.scene());
  const render::Viewport vp = compositor.fit(w, h);
  g.platform.random.sequence.clear();
  for (int i = 0; i < 997; ++i)
    g.platform.random.sequence.push_back((i * 0.6180339887) - static_cast<int>(i * 0.6180339887));
  size_t fresh = 0;
  for (auto _ : state) {
    state.PauseTiming();
    g.renderer->clear_cache();
    compositor.invalidate();
    compositor.compose(pixels.data(), w, h, w * 4, vp);
    const size_t before = g.renderer->rasterized();
    state.ResumeTiming();
    button->fire(scene::Event::kPress);
    compositor.compose(pixels.data(), w, h, w * 4, vp);
    state.PauseTiming();
    fresh += g.renderer->rasterized() - before;
    state.ResumeTiming();
  }
  state.counters["new_rasters"] =
      benchmark::Counter(static_cast<double>(fresh), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShuffleGame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(24);

void save_loop(benchmark::State& state, render::Renderer& renderer, const scene::Clip& stage) {
  render::RendererPicture picture(renderer);
  size_t bytes = picture.capture_jpeg(stage, 540, 540, 100).size();
  for (auto _ : state) {
    auto jpeg = picture.capture_jpeg(stage, 540, 540, 100);
    bytes = jpeg.size();
    benchmark::DoNotOptimize(jpeg.data());
  }
  state.counters["jpeg_bytes"] = static_cast<double>(bytes);
}

void BM_SaveLayers(benchmark::State& state) {
  LayerScreen screen(80);
  save_loop(state, *screen.renderer, screen.stage());
}
BENCHMARK(BM_SaveLayers)->Unit(benchmark::kMillisecond);

void BM_SaveGame(benchmark::State& state) {
  GameScreen g;
  if (!g.note.empty()) state.SetLabel(g.note);
  save_loop(state, *g.renderer, g.stage());
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

// The encoder alone, on the composed picture of the stand-in stage.
void BM_EncodeOnly(benchmark::State& state) {
  LayerScreen screen(80);
  cairo_surface_t* s = render::draw_on_white(*screen.renderer, screen.stage(), 540, 540);
  for (auto _ : state) benchmark::DoNotOptimize(render::encode_jpeg(s, 100));
  cairo_surface_destroy(s);
}
BENCHMARK(BM_EncodeOnly)->Unit(benchmark::kMillisecond);

// From nothing to the first frame on a 540x960 target: read the manifest, install the game,
// start it, open the art and compose its first frame (the logo). The window is not included.
void BM_LaunchToFirstFrame(benchmark::State& state) {
  const auto assets = std::filesystem::path(DRESSUP_ASSETS_DIR);
  std::vector<uint8_t> pixels(540 * 960 * 4);
  bool bare = false;
  // What a launch made: taken apart outside the timing, since the renderer's end waits for its
  // threads, which are reading the art by then, and no player waits for that at launch.
  struct Launched {
    platform::null::NullPlatform platform;
    std::optional<scene::Catalog> render_catalog;
    std::unique_ptr<render::Renderer> renderer;
    std::unique_ptr<app::Game> game;
    std::unique_ptr<scene::Scene> scene;
    std::unique_ptr<render::ScreenCompositor> screen;
  };
  for (auto _ : state) {
    auto l = std::make_unique<Launched>();
    scene::Catalog catalog = scene::load_packed_manifest(DRESSUP_MANIFEST_FILE, assets);
    const scene::Catalog& drawn = l->render_catalog.emplace(catalog);
    l->renderer = std::make_unique<render::Renderer>(drawn, assets);
    try {
      l->game = std::make_unique<app::Game>(std::move(catalog), l->platform.platform());
      l->game->start();
    } catch (const std::exception&) {
      bare = true;
      l->game.reset();
      l->scene = std::make_unique<scene::Scene>(drawn);
      l->scene->start();
    }
    l->screen =
        std::make_unique<render::ScreenCompositor>(*l->renderer, l->game ? l->game->scene() : *l->scene);
    l->screen->compose(pixels.data(), 540, 960, 540 * 4, l->screen->fit(540, 960));
    benchmark::DoNotOptimize(pixels.data());
    state.PauseTiming();
    l.reset();
    state.ResumeTiming();
  }
  if (bare) state.SetLabel("bare clip tree (the game does not start on this art yet)");
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond);

// The floor of a first frame: composing an empty screen.
void BM_EmptyFrame(benchmark::State& state) {
  scene::Catalog catalog;
  catalog.add_class(scene::ClipClass{.name = "app_root"});
  scene::Scene scene(catalog);
  scene.start();
  render::Renderer renderer(catalog, std::filesystem::temp_directory_path());
  std::vector<uint8_t> pixels(540 * 960 * 4);
  render::ScreenCompositor screen(renderer, scene);
  for (auto _ : state) {
    screen.invalidate();
    screen.compose(pixels.data(), 540, 960, 540 * 4, screen.fit(540, 960));
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

// Nothing moved: the loop asks for a frame and gets none.
void BM_IdleFrame(benchmark::State& state) {
  LayerScreen screen(80);
  std::vector<uint8_t> pixels(540 * 960 * 4);
  render::ScreenCompositor compositor(*screen.renderer, *screen.scene_);
  const render::Viewport vp = compositor.fit(540, 960);
  compositor.compose(pixels.data(), 540, 960, 540 * 4, vp);
  for (auto _ : state) benchmark::DoNotOptimize(compositor.compose(pixels.data(), 540, 960, 540 * 4, vp));
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kNanosecond);

// Resident memory of this process in bytes, from /proc.
double resident_bytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024;
  return 0;
}

// Every category of the bar, page by page, each pressed and its frame composed at 1080x1920.
// Run it alone (--benchmark_filter=Memory): the resident figure is the whole process's.
void BM_MemoryAfterEveryCategory(benchmark::State& state) {
  static const std::vector<std::vector<const char*>> kPages = {
      {"hairs_bt", "hairs_hl_bt", "eyes_bt", "eyebrows_bt"},
      {"lips_bt", "skintone_bt", "tops_bt", "bottoms_bt"},
      {"skirt_bt", "shoes_bt", "socks_bt", "gloves_bt"},
      {"glasses_bt", "hat_bt", "hair_acc_bt", "mask_bt"},
      {"wings_bt", "bag_bt", "gem_bt", "weapon_bt", "bg_bt"}};
  for (auto _ : state) {
    GameScreen g;
    scene::Clip* bar = g.game ? g.scene().root().find("icons_menu") : nullptr;
    if (!bar || bar->frame_count() < 5) {
      state.SkipWithError("the game has no category bar on this art yet");
      return;
    }
    std::vector<uint8_t> pixels(1080 * 1920 * 4);
    render::ScreenCompositor screen(*g.renderer, g.scene());
    const render::Viewport vp = screen.fit(1080, 1920);
    int pressed = 0;
    for (size_t page = 0; page < kPages.size(); ++page) {
      bar->show_frame(static_cast<int>(page) + 1);
      for (const char* name : kPages[page]) {
        scene::Clip* button = bar->find(name);
        if (!button || !button->listens(scene::Event::kPress)) continue;
        button->fire(scene::Event::kPress);
        ++pressed;
        screen.compose(pixels.data(), 1080, 1920, 1080 * 4, vp);
      }
    }
    state.counters["categories"] = pressed;
    state.counters["cache_MB"] = static_cast<double>(g.renderer->cache_bytes()) / 1e6;
    state.counters["resident_MB"] = resident_bytes() / 1e6;
  }
}
BENCHMARK(BM_MemoryAfterEveryCategory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench

BENCHMARK_MAIN();
