// The desktop device. Sections: services (log, browser), the window and its drawing with the house
// ads over the game, input, the event loop.
#include "platform/sdl/desktop.h"

#include <SDL.h>
#include <cairo.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "platform/device_random.h"
#include "platform/game_loop.h"
#include "platform/sdl/desktop_files.h"
#include "platform/sdl/desktop_lifecycle.h"
#include "platform/sdl/save_chain.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/window_mapping.h"
#include "render/renderer.h"
#include "render/screen_ahead.h"
#include "scene/scene.h"

namespace platform::sdl {

namespace fs = std::filesystem;

namespace {

// Idle for this long, the loop hands freed memory back to the system.
constexpr double kTrimWhenIdleForMs = 100;

// ---- Services ----

class StderrLog : public Log {
 public:
  void line(std::string_view text) override {
    std::lock_guard lock(mutex_);
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
  }

 private:
  std::mutex mutex_;  // the save chain logs from its own thread
};

class SdlBrowser : public Browser {
 public:
  // The answer tells nothing (a browser may or may not have opened), so nothing waits on it.
  void open_url(const std::string& url, const std::string&) override { SDL_OpenURL(url.c_str()); }
};

fs::path home_dir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

// The environment, with the home folder found even where HOME is not set.
const char* env(const char* name) {
  if (std::string_view(name) != "HOME") return std::getenv(name);
  // Read afresh for each window made (tests make many, each with a home of its own); only the
  // thread that makes the window asks.
  static std::string home;
  home = home_dir().string();
  return home.c_str();
}

double steady_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// ---- The window ----

struct Desktop::Impl {
  explicit Impl(DesktopOptions o);
  ~Impl();

  void run(scene::Scene& game, render::Renderer& renderer, const render::ZoomClip& zoom);
  void draw();
  void log_frame();
  void return_freed_memory();
  void handle(const SDL_Event& e);
  void drain(const SDL_Event& first, double budget_ms);
  void keep_window_within_bounds();
  void pointer(bool down, double wx, double wy);
  void hover(double wx, double wy);

  DesktopOptions options;
  StderrLog log;
  DesktopLifecycle lifecycle;
  DeviceRandom random;
  SdlBrowser browser;
  GameLoop loop;
  FileOps file_ops;
  SaveChain chain;
  SaveWorker worker;
  DesktopStorage storage;
  std::unique_ptr<SdlAudio> audio;

  SDL_Window* window = nullptr;
  // The frame is composed on the CPU straight into the window's own pixels where their format
  // and size are the drawing's, else into `surface` and converted or stretched.
  SDL_Surface* window_pixels = nullptr;
  cairo_surface_t* surface = nullptr;
  // Where the driver has no pixels of the window's own to hand (SDL's Wayland driver has none),
  // the frame goes through SDL's renderer instead.
  SDL_Renderer* sdl_renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int pixel_w = 0, pixel_h = 0;  // the size the game is drawn at
  // The largest side drawn: a screen's worth at the game's largest zoom keeps every raster
  // within what the renderer makes.
  int largest_side = 8192;
  Uint32 wake_event = 0;

  scene::Scene* game = nullptr;
  render::Renderer* renderer = nullptr;
  std::unique_ptr<render::ScreenCompositor> compositor;
  std::unique_ptr<render::NextScreenAhead> ahead;  // the title's rasters, made while the logo plays
  std::unique_ptr<render::OtherZoomAhead> zoom_ahead;
  std::optional<SDL_FingerID> finger;
  SDL_Cursor* arrow = nullptr;
  SDL_Cursor* hand = nullptr;
  bool hand_shown = false;
  bool dirty = true;
  // In a benchmark build every frame presented logs when it was shown (wall clock, for a
  // benchmark that started the process) and how long it took from the event that caused it.
  bool frame_log = logs_frames();
  std::chrono::steady_clock::time_point frame_began = std::chrono::steady_clock::now();
  bool freed_since_trim = false;
  std::vector<SDL_Event> batch;  // the events of one turn of the loop

  // Where the game stands in the window's pixels.
  render::Viewport shown_vp;
  std::vector<SDL_Rect> shown;  // the rectangles of the window that the frame changed
};

Desktop::Impl::Impl(DesktopOptions o)
    : options(std::move(o)),
      loop(browser, options.ads, steady_ms),
      chain(
          log,
          {{"portal", choose_with_portal, portal_unusable}, {"zenity", choose_with_zenity, zenity_unusable}},
          user_dir("XDG_PICTURES_DIR", "Pictures", env), file_ops),
      worker(chain),
      storage(loop.clock, user_dir("XDG_DOCUMENTS_DIR", "Documents", env), worker) {
  // Touch is handled as touch; the mouse events SDL would make of it would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  {
    const NoBusDaemon no_daemon;  // SDL asks for the session bus as it starts
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  }
  // Without a display SDL would settle for a driver that draws nowhere, and the game would run
  // unseen; that only makes sense when asked for by name (tests do).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    SDL_Quit();
    // Said apart: a display that is set but cannot be reached wants another fix than none at all.
    std::string set;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
      if (const char* value = std::getenv(name); value && *value)
        set += std::string(set.empty() ? "" : ", ") + name + "=" + value;
    throw std::runtime_error(
        set.empty() ? "cannot open a window: no display is set (DISPLAY and WAYLAND_DISPLAY are empty)"
                    : "cannot open a window: the display cannot be reached (" + set + ")");
  }
  audio = std::make_unique<SdlAudio>(options.assets, log);

  // The game's portrait screen, as large as the display allows but no larger than 1:1.
  int w = 540, h = 960;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
    const double fit = std::min({1.0, 0.92 * usable.w / w, 0.92 * usable.h / h});
    w = static_cast<int>(std::lround(w * fit));
    h = static_cast<int>(std::lround(h * fit));
  }
  window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  // The frame is composed on the CPU into the window's own pixels, which X shows from shared
  // memory: an OpenGL texture behind them brings nothing but the cost of a context (about 100 ms
  // to create under X, a software rasteriser's threads and tens of megabytes), and through
  // OpenGL the display library reads the window's size from the server at each present and
  // aborts on a window resized to 32767 pixels a side before the game has heard of it; the
  // window's own pixels keep the size the game knows.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!SDL_GetWindowSurface(window)) sdl_renderer = SDL_CreateRenderer(window, -1, 0);
  if (!sdl_renderer && !SDL_GetWindowSurface(window))
    throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
  lifecycle.set_title_sink([this](const std::string& name) { SDL_SetWindowTitle(window, name.c_str()); });
  wake_event = SDL_RegisterEvents(1);
  loop.clock.set_waker([this] {
    SDL_Event e{};
    e.type = wake_event;
    SDL_PushEvent(&e);
  });
}

Desktop::Impl::~Impl() {
  loop.clock.set_waker({});
  ahead.reset();
  zoom_ahead.reset();
  compositor.reset();
  if (arrow) SDL_FreeCursor(arrow);
  if (hand) SDL_FreeCursor(hand);
  if (surface) cairo_surface_destroy(surface);
  if (texture) SDL_DestroyTexture(texture);
  if (sdl_renderer) SDL_DestroyRenderer(sdl_renderer);
  if (window) SDL_DestroyWindow(window);
  audio.reset();
  SDL_Quit();
}

namespace {

// Whether SDL pixels of this format are cairo's ARGB32 in memory (a 32-bit word of
// 0xAARRGGBB or 0xXXRRGGBB, in the machine's byte order); X ignores the alpha byte.
bool cairo_layout(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000u && f->Gmask == 0x0000ff00u &&
         f->Bmask == 0x000000ffu;
}

}  // namespace

void Desktop::Impl::draw() {
  SDL_Surface* pixels = sdl_renderer ? nullptr : SDL_GetWindowSurface(window);
  int out_w = 0, out_h = 0;
  if (pixels) {
    out_w = pixels->w;
    out_h = pixels->h;
  } else if (sdl_renderer) {
    SDL_GetRendererOutputSize(sdl_renderer, &out_w, &out_h);
  }
  if (out_w <= 0 || out_h <= 0) return;
  // No window size ends the game: beyond what a raster may be, the game is drawn at the largest
  // size allowed and stretched over the window.
  const auto [w, h] = drawing_size(out_w, out_h, largest_side);
  const bool direct = pixels && w == out_w && h == out_h && cairo_layout(pixels->format);
  // A new window surface (the window was resized) holds none of the last frame.
  if (pixels != window_pixels || w != pixel_w || h != pixel_h || !surface) {
    if (surface) cairo_surface_destroy(surface);
    surface = direct ? cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels->pixels),
                                                           CAIRO_FORMAT_ARGB32, w, h, pixels->pitch)
                     : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (sdl_renderer) {
      if (texture) SDL_DestroyTexture(texture);
      texture = SDL_CreateTexture(sdl_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    }
    window_pixels = pixels;
    pixel_w = w;
    pixel_h = h;
    compositor->invalidate();
  }
  const render::Viewport vp = compositor->fit(w, h);
  shown_vp = vp;
  // The ads are composed over the game with it, so that a press under the banner still draws
  // only what it changed.
  const std::vector<render::PlacedScene> ads = render::place_ads(loop.scenes, vp);
  const uint64_t key = loop.scenes.stamp();
  if (!dirty && !compositor->stale(w, h, vp, key)) return;
  if (dirty) compositor->invalidate();
  compositor->compose(surface, vp, ads, key);
  cairo_surface_flush(surface);
  // Only the pixels that changed are handed to the display: a press repaints a button, not the
  // window.
  shown.clear();
  for (const render::PixelRect& r : compositor->damage())
    shown.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
  if (sdl_renderer) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (const SDL_Rect& r : shown)
      SDL_UpdateTexture(texture, &r, data + static_cast<ptrdiff_t>(r.y) * stride + r.x * 4, stride);
    SDL_RenderClear(sdl_renderer);
    SDL_RenderCopy(sdl_renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(sdl_renderer);
  } else if (!direct) {
    SDL_Surface* drawn =
        SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(surface), w, h, 32,
                                           cairo_image_surface_get_stride(surface), SDL_PIXELFORMAT_ARGB8888);
    if (drawn) {
      SDL_SetSurfaceBlendMode(drawn, SDL_BLENDMODE_NONE);
      SDL_BlitScaled(drawn, nullptr, pixels, nullptr);
      SDL_FreeSurface(drawn);
    }
  }
  if (!sdl_renderer && !direct)
    SDL_UpdateWindowSurface(window);
  else if (!sdl_renderer && !shown.empty())
    SDL_UpdateWindowSurfaceRects(window, shown.data(), static_cast<int>(shown.size()));
  dirty = false;
  freed_since_trim = true;
  if (frame_log) log_frame();
  ahead->after_frame(*game, w, h, vp);
}

void Desktop::Impl::log_frame() {
  using namespace std::chrono;
  const double took = duration<double, std::milli>(steady_clock::now() - frame_began).count();
  const double wall = duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
  char line[96];
  std::snprintf(line, sizeof line, "frame presented at %.1f after %.2f ms", wall, took);
  log.line(line);
}

// Rasters are made on the renderer's worker threads, and glibc keeps what they free in each
// thread's own heap, tens of megabytes after some shuffles and zooms; handing it back takes a
// few milliseconds, so it is done when the game has nothing to do for a while.
void Desktop::Impl::return_freed_memory() {
  if (!freed_since_trim) return;
  freed_since_trim = false;
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// ---- Input ----

void Desktop::Impl::pointer(bool down, double wx, double wy) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  const auto at = window_to_game(wx, wy, ww, wh, pixel_w, pixel_h, shown_vp, game->catalog().stage_width,
                                 game->catalog().stage_height);
  if (!down) {
    loop.scenes.pointer_up(at);
  } else if (at) {
    loop.scenes.pointer_down(at->first, at->second);
  }
}

// The pointing hand over what asks for it, the arrow elsewhere; set only when it changes.
void Desktop::Impl::hover(double wx, double wy) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  const auto at = window_to_game(wx, wy, ww, wh, pixel_w, pixel_h, shown_vp, game->catalog().stage_width,
                                 game->catalog().stage_height);
  const bool want = at && loop.scenes.hand_cursor_at(at->first, at->second);
  if (want == hand_shown) return;
  hand_shown = want;
  if (!arrow) arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  if (!hand) hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  if (SDL_Cursor* c = want ? hand : arrow) SDL_SetCursor(c);
}

void Desktop::Impl::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      lifecycle.request_quit();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      pointer(e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) hover(e.motion.x, e.motion.y);
      break;
    case SDL_FINGERDOWN: {
      if (finger) break;  // one finger plays; the others rest
      finger = e.tfinger.fingerId;
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window, &ww, &wh);
      pointer(true, e.tfinger.x * ww, e.tfinger.y * wh);
      break;
    }
    case SDL_FINGERUP: {
      if (!finger || *finger != e.tfinger.fingerId) break;
      finger.reset();
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window, &ww, &wh);
      pointer(false, e.tfinger.x * ww, e.tfinger.y * wh);
      break;
    }
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      lifecycle.key(e.key.keysym.scancode == SDL_SCANCODE_AC_BACK ? Key::kBack : Key::kOther);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      lifecycle.set_active(false);
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      lifecycle.set_active(true);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          lifecycle.set_active(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          dirty = true;
          lifecycle.set_active(true);
          break;
        case SDL_WINDOWEVENT_LEAVE:
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          keep_window_within_bounds();
          dirty = true;
          break;
        default:
          dirty = true;  // exposed, resized, moved to another screen: draw again
          break;
      }
      break;
    default:
      break;
  }
}

// A window beyond what the display library can hand a picture of (it aborts on a window of
// 32767 pixels a side) is brought back to the largest size allowed, of the same shape.
void Desktop::Impl::keep_window_within_bounds() {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  const auto [w, h] = drawing_size(ww, wh, largest_side);
  if (w == ww && h == wh) return;
  log.line("the window is larger than the game can draw (" + std::to_string(ww) + "x" + std::to_string(wh) +
           "); it is kept at " + std::to_string(w) + "x" + std::to_string(h));
  SDL_SetWindowSize(window, w, h);
}

// ---- The loop ----

void Desktop::Impl::run(scene::Scene& scene, render::Renderer& r, const render::ZoomClip& zoom) {
  game = &scene;
  renderer = &r;
  compositor = std::make_unique<render::ScreenCompositor>(r, scene);
  ahead = std::make_unique<render::NextScreenAhead>(r);
  zoom_ahead = std::make_unique<render::OtherZoomAhead>(r, zoom);
  loop.start(scene);
  while (!lifecycle.quit()) {
    if (loop.turn([this] { frame_began = std::chrono::steady_clock::now(); }).ad_closed) dirty = true;
    if (lifecycle.quit()) break;
    draw();

    const std::optional<double> wait = loop.wait_ms();
    if (!wait || *wait > kTrimWhenIdleForMs) {
      return_freed_memory();
      if (pixel_w > 0) zoom_ahead->when_idle(*game, pixel_w, pixel_h, shown_vp);
    }
    SDL_Event e;
    bool got = false;
    if (!wait)
      got = SDL_WaitEvent(&e) == 1;
    else
      got = SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(*wait))) == 1;
    if (!got) continue;
    frame_began = std::chrono::steady_clock::now();
    drain(e, loop.frame_ms());
  }
  // A press handled in the turn that closed the game may have set work going for a later turn
  // (a save asks for the storage permission first): it is finished now, so that a picture the
  // player asked for is saved or said not to be. No save dialog opens any more from here on.
  worker.closing();
  loop.clock.run_posted();
}

// Everything waiting is taken off the queue at once, so the queue never fills (a full queue drops
// what comes next, a close among it) and the game is never more than a frame behind the player.
// A close, a key, a notice of the app's life and a release are always handled; of the pointer's
// moves only the last counts; presses that come once the frame's time is spent are let go (the
// first press of a turn never is: taking a long queue off may use up the time by itself).
void Desktop::Impl::drain(const SDL_Event& first, double budget_ms) {
  constexpr size_t kMostAtOnce = 1 << 16;
  batch.assign(1, first);
  SDL_Event e;
  while (batch.size() < kMostAtOnce && SDL_PollEvent(&e)) batch.push_back(e);
  const double until = steady_ms() + budget_ms;
  bool pressed_once = false;
  size_t last_move = batch.size();
  for (size_t i = 0; i < batch.size(); ++i)
    if (batch[i].type == SDL_MOUSEMOTION) last_move = i;
  for (size_t i = 0; i < batch.size() && !lifecycle.quit(); ++i) {
    const SDL_Event& ev = batch[i];
    const bool press = ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_FINGERDOWN;
    if (ev.type == wake_event || (ev.type == SDL_MOUSEMOTION && i != last_move) ||
        (press && pressed_once && steady_ms() > until))
      continue;
    pressed_once = pressed_once || press;
    handle(ev);
    // An ad closed by this event is gone before the next one, which reaches the game beneath.
    if (loop.scenes.settle()) dirty = true;
  }
}

bool logs_frames() {
#ifdef DRESSUP_FRAME_LOG
  return true;
#else
  return false;
#endif
}

Desktop::Desktop(DesktopOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Desktop::~Desktop() = default;

Platform Desktop::platform(Picture& picture) {
  return Platform{impl_->log,     impl_->loop.clock, *impl_->audio, impl_->lifecycle, impl_->loop.ads,
                  impl_->storage, impl_->browser,    impl_->random, picture};
}

void Desktop::run(scene::Scene& scene, render::Renderer& renderer, const render::ZoomClip& zoom) {
  impl_->run(scene, renderer, zoom);
}

}  // namespace platform::sdl
