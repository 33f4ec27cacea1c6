// The desktop device. Sections: services (log, random, lifecycle, browser), the house ads
// drawn over the game, the window and its drawing, input, the event loop.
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
#include <random>
#include <stdexcept>

#include "platform/sdl/desktop_files.h"
#include "platform/sdl/desktop_lifecycle.h"
#include "platform/sdl/loop_clock.h"
#include "platform/sdl/save_chain.h"
#include "platform/sdl/sdl_audio.h"
#include "render/renderer.h"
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

class DeviceRandom : public Random {
 public:
  DeviceRandom() : engine_(std::random_device{}()) {}
  // The top 53 bits as a fraction: every value in [0, 1) and never 1 itself, which rounding in a
  // distribution can give.
  double next() override { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 engine_;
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
  static const std::string home = home_dir().string();
  if (std::string_view(name) == "HOME") return home.c_str();
  return std::getenv(name);
}

// ---- House ads over the game ----

// One ad on the screen: its own little scene of the ad's art, standing at (x, y) of the game's
// coordinates.
struct Overlay {
  std::unique_ptr<scene::Catalog> catalog;
  std::unique_ptr<scene::Scene> scene;
  double x = 0, y = 0, w = 0, h = 0;

  [[nodiscard]] bool contains(double gx, double gy) const {
    return gx >= x && gy >= y && gx < x + w && gy < y + h;
  }
};

// The box of the hittable drawings a clip holds, in its own coordinates.
void hit_bounds(const scene::Clip& c, double sx, double sy, double ox, double oy, double& w, double& h) {
  if (const scene::Drawing* d = c.drawing(); d && d->hittable) {
    w = std::max(w, ox + (d->hit_x + d->hit_w) * sx);
    h = std::max(h, oy + (d->hit_y + d->hit_h) * sy);
  }
  for (const auto& kid : c.children()) {
    const scene::Pose& p = kid->pose();
    hit_bounds(*kid, sx * p.scale_x, sy * p.scale_y, ox + p.x * sx, oy + p.y * sy, w, h);
  }
}

std::optional<Overlay> make_overlay(const scene::Catalog& game, const char* cls) {
  if (!game.find_class(cls)) return std::nullopt;
  Overlay o;
  o.catalog = std::make_unique<scene::Catalog>(game);
  o.catalog->root_class = cls;
  o.scene = std::make_unique<scene::Scene>(*o.catalog);
  o.scene->start();
  hit_bounds(o.scene->root(), 1, 1, 0, 0, o.w, o.h);
  return o;
}

}  // namespace

// ---- The window ----

struct Desktop::Impl : AdDisplay {
  explicit Impl(DesktopOptions o);
  ~Impl() override;

  bool show_interstitial(std::function<void()> on_closed) override;
  bool show_banner(std::function<void()> on_clicked) override;

  void run(scene::Scene& game, render::Renderer& renderer);
  void draw();
  void log_frame();
  void return_freed_memory();
  void handle(const SDL_Event& e);
  void pointer(bool down, double wx, double wy);
  void hover(double wx, double wy);
  /// The scene that takes the pointer at a point of the game, and where that scene stands.
  scene::Scene* scene_at(double gx, double gy, double& dx, double& dy) const;
  [[nodiscard]] bool animating() const;
  void tick();

  DesktopOptions options;
  StderrLog log;
  LoopClock clock;
  DesktopLifecycle lifecycle;
  DeviceRandom random;
  SdlBrowser browser;
  FileOps file_ops;
  SaveChain chain;
  SaveWorker worker;
  DesktopStorage storage;
  HouseAdNetwork ads;
  std::unique_ptr<SdlAudio> audio;

  SDL_Window* window = nullptr;
  // The frame is composed on the CPU straight into the window's own pixels where their format
  // is cairo's, else into `surface` and converted.
  SDL_Surface* window_pixels = nullptr;
  cairo_surface_t* surface = nullptr;
  int pixel_w = 0, pixel_h = 0;
  Uint32 wake_event = 0;

  scene::Scene* game = nullptr;
  render::Renderer* renderer = nullptr;
  std::unique_ptr<render::ScreenCompositor> compositor;
  std::optional<Overlay> interstitial, banner;
  std::function<void()> interstitial_closed;
  bool close_interstitial = false;
  scene::Scene* pressed = nullptr;  // the scene that took the pointer down
  double pressed_dx = 0, pressed_dy = 0;
  std::optional<SDL_FingerID> finger;
  SDL_Cursor* arrow = nullptr;
  SDL_Cursor* hand = nullptr;
  bool hand_shown = false;
  bool dirty = true;
  uint64_t drawn_key = ~0ull;
  // With DRESSUP_FRAME_LOG set, every frame presented logs when it was shown (wall clock, for a
  // benchmark that started the process) and how long it took from the event that caused it.
  bool frame_log = std::getenv("DRESSUP_FRAME_LOG") != nullptr;
  bool freed_since_trim = false;
  std::chrono::steady_clock::time_point frame_began = std::chrono::steady_clock::now();

  // Where the game stands in the window's pixels.
  double scale = 1, offset_x = 0, offset_y = 0;
};

Desktop::Impl::Impl(DesktopOptions o)
    : options(std::move(o)),
      chain(log, {{"portal", choose_with_portal}, {"zenity", choose_with_zenity}},
            user_dir("XDG_PICTURES_DIR", "Pictures", env), file_ops),
      worker(chain),
      storage(clock, user_dir("XDG_DOCUMENTS_DIR", "Documents", env), worker),
      ads(clock, *this, options.ads) {
  // Touch is handled as touch; the mouse events SDL would make of it would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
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
  // Every frame is composed on the CPU, so a GPU texture behind the window's pixels brings
  // nothing but the cost of an OpenGL context (about 100 ms to create under X, a software
  // rasteriser's threads and tens of megabytes); X shows shared-memory pixels directly. Other
  // drivers keep SDL's choice, and SDL_FRAMEBUFFER_ACCELERATION in the environment still wins.
  if (driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
  if (!SDL_GetWindowSurface(window))
    throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
  lifecycle.set_title_sink([this](const std::string& name) { SDL_SetWindowTitle(window, name.c_str()); });
  wake_event = SDL_RegisterEvents(1);
  clock.set_waker([this] {
    SDL_Event e{};
    e.type = wake_event;
    SDL_PushEvent(&e);
  });
}

Desktop::Impl::~Impl() {
  clock.set_waker({});
  interstitial.reset();
  banner.reset();
  compositor.reset();
  if (arrow) SDL_FreeCursor(arrow);
  if (hand) SDL_FreeCursor(hand);
  if (surface) cairo_surface_destroy(surface);
  if (window) SDL_DestroyWindow(window);
  audio.reset();
  SDL_Quit();
}

bool Desktop::Impl::show_interstitial(std::function<void()> on_closed) {
  if (!game || interstitial) return false;
  interstitial = make_overlay(game->catalog(), kInterstitialClass);
  if (!interstitial) return false;
  scene::Clip* close = interstitial->scene->root().find(kInterstitialClose);
  if (!close) {
    interstitial.reset();
    return false;
  }
  // The scene must not be torn down inside its own click, so the loop closes it afterwards. The
  // ad is the game's own, so its call to action leads back into the game just as the close
  // button does.
  for (scene::Clip* exit : {close, interstitial->scene->root().find(kInterstitialCta)}) {
    if (!exit) continue;
    exit->on(scene::Event::kClick, "close_ad", [this](scene::Clip&) { close_interstitial = true; });
    exit->set_hand_cursor(true);
  }
  interstitial->w = game->catalog().stage_width;
  interstitial->h = game->catalog().stage_height;
  interstitial_closed = std::move(on_closed);
  // It takes all input from now on: whatever the player held on the game is let go.
  if (pressed) pressed->pointer_cancel();
  pressed = nullptr;
  dirty = true;
  return true;
}

bool Desktop::Impl::show_banner(std::function<void()> on_clicked) {
  if (!game) return false;
  if (banner) return true;
  banner = make_overlay(game->catalog(), kBannerClass);
  if (!banner) return false;
  if (const std::string url = options.ads.banner_url; !url.empty()) {
    scene::Clip& strip = banner->scene->root();
    strip.on(scene::Event::kClick, "open_ad", [this, url, on_clicked = std::move(on_clicked)](scene::Clip&) {
      browser.open_url(url, "_blank");
      if (on_clicked) on_clicked();
    });
    strip.set_hand_cursor(true);
  }
  banner->x = (game->catalog().stage_width - banner->w) / 2;
  banner->y = game->catalog().stage_height - banner->h;
  dirty = true;
  return true;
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
  SDL_Surface* pixels = SDL_GetWindowSurface(window);
  if (!pixels || pixels->w <= 0 || pixels->h <= 0) return;
  const int w = pixels->w, h = pixels->h;
  // A new window surface (the window was resized) holds none of the last frame.
  if (pixels != window_pixels || w != pixel_w || h != pixel_h || !surface) {
    if (surface) cairo_surface_destroy(surface);
    surface = cairo_layout(pixels->format)
                  ? cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels->pixels),
                                                        CAIRO_FORMAT_ARGB32, w, h, pixels->pitch)
                  : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    window_pixels = pixels;
    pixel_w = w;
    pixel_h = h;
    compositor->invalidate();
  }
  const render::Viewport vp = compositor->fit(w, h);
  scale = vp.scale;
  offset_x = vp.offset_x;
  offset_y = vp.offset_y;
  // The ads are drawn over the composed game, so with one on screen the game is composed whole
  // again under it whenever anything changes.
  const bool overlays = banner || interstitial;
  const uint64_t key = (banner ? banner->scene->revision() * 7919u : 0) +
                       (interstitial ? interstitial->scene->revision() * 104729u + 1 : 0) +
                       (interstitial ? reinterpret_cast<uintptr_t>(interstitial->scene->held()) : 0);
  const bool changed = dirty || key != drawn_key || compositor->stale(w, h, vp);
  if (!changed) return;
  if (overlays || dirty) compositor->invalidate();
  compositor->compose(surface, vp);
  if (banner)
    renderer->draw(banner->scene->root(), surface, scale, std::round(offset_x + banner->x * scale),
                   std::round(offset_y + banner->y * scale), banner->scene->held());
  if (interstitial)
    renderer->draw(interstitial->scene->root(), surface, scale, offset_x, offset_y,
                   interstitial->scene->held());
  cairo_surface_flush(surface);
  if (cairo_image_surface_get_data(surface) != pixels->pixels)
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(surface),
                      cairo_image_surface_get_stride(surface), pixels->format->format, pixels->pixels,
                      pixels->pitch);
  SDL_UpdateWindowSurface(window);
  drawn_key = key;
  dirty = false;
  if (frame_log) log_frame();
  freed_since_trim = true;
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

void Desktop::Impl::log_frame() {
  using namespace std::chrono;
  const double took = duration<double, std::milli>(steady_clock::now() - frame_began).count();
  const double wall = duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
  char line[96];
  std::snprintf(line, sizeof line, "frame presented at %.1f after %.2f ms", wall, took);
  log.line(line);
}

// ---- Input ----

void Desktop::Impl::pointer(bool down, double wx, double wy) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  const auto at = window_to_game(wx, wy, ww, wh, pixel_w, pixel_h, {scale, offset_x, offset_y},
                                 game->catalog().stage_width, game->catalog().stage_height);
  const bool inside = at.has_value();
  const double gx = inside ? at->first : 0, gy = inside ? at->second : 0;
  if (down) {
    if (!inside) return;
    pressed = scene_at(gx, gy, pressed_dx, pressed_dy);
    pressed->pointer_down(gx - pressed_dx, gy - pressed_dy);
    return;
  }
  if (!pressed) return;
  scene::Scene* target = pressed;
  pressed = nullptr;
  if (inside)
    target->pointer_up(gx - pressed_dx, gy - pressed_dy);
  else
    target->pointer_cancel();
}

scene::Scene* Desktop::Impl::scene_at(double gx, double gy, double& dx, double& dy) const {
  dx = dy = 0;
  if (interstitial) return interstitial->scene.get();  // it takes all input while it shows
  if (banner && banner->contains(gx, gy)) {
    dx = banner->x;
    dy = banner->y;
    return banner->scene.get();
  }
  return game;
}

// The pointing hand over what asks for it, the arrow elsewhere; set only when it changes.
void Desktop::Impl::hover(double wx, double wy) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  const auto at = window_to_game(wx, wy, ww, wh, pixel_w, pixel_h, {scale, offset_x, offset_y},
                                 game->catalog().stage_width, game->catalog().stage_height);
  bool want = false;
  if (at) {
    double dx = 0, dy = 0;
    const scene::Scene* target = scene_at(at->first, at->second, dx, dy);
    want = target->hand_cursor_at(at->first - dx, at->second - dy);
  }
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
        default:
          dirty = true;  // exposed, resized, moved to another screen: draw again
          break;
      }
      break;
    default:
      break;
  }
}

// ---- The loop ----

bool Desktop::Impl::animating() const {
  return game->animating() || (interstitial && interstitial->scene->animating()) ||
         (banner && banner->scene->animating());
}

void Desktop::Impl::tick() {
  game->tick();
  if (interstitial) interstitial->scene->tick();
  if (banner) banner->scene->tick();
}

void Desktop::Impl::run(scene::Scene& scene, render::Renderer& r) {
  using Ms = std::chrono::duration<double, std::milli>;
  auto now = [] { return Ms(std::chrono::steady_clock::now().time_since_epoch()).count(); };
  game = &scene;
  renderer = &r;
  compositor = std::make_unique<render::ScreenCompositor>(r, scene);
  const double frame_ms = 1000.0 / std::max(1, scene.catalog().fps);
  double next_tick = now() + frame_ms;
  bool was_animating = false;
  while (!lifecycle.quit()) {
    clock.run_due();
    if (close_interstitial) {
      close_interstitial = false;
      interstitial.reset();
      dirty = true;
      if (auto closed = std::move(interstitial_closed)) closed();
    }
    const bool anim = animating();
    if (anim && !was_animating) next_tick = now() + frame_ms;
    was_animating = anim;
    if (anim && now() >= next_tick) {
      frame_began = std::chrono::steady_clock::now();
      tick();
      clock.run_posted();
      next_tick += frame_ms;
      if (next_tick < now()) next_tick = now() + frame_ms;  // fell behind: no burst of frames
    }
    if (lifecycle.quit()) break;
    draw();

    std::optional<double> deadline;
    if (animating()) deadline = next_tick;
    if (auto due = clock.next_due()) {
      const double at = now() + static_cast<double>(*due - clock.now_ms());
      deadline = deadline ? std::min(*deadline, at) : at;
    }
    if (!deadline || *deadline - now() > kTrimWhenIdleForMs) return_freed_memory();
    SDL_Event e;
    bool got = false;
    if (!deadline)
      got = SDL_WaitEvent(&e) == 1;
    else
      got = SDL_WaitEventTimeout(&e, static_cast<int>(std::max(0.0, std::ceil(*deadline - now())))) == 1;
    if (!got) continue;
    frame_began = std::chrono::steady_clock::now();
    do {
      if (e.type != wake_event) handle(e);
    } while (!lifecycle.quit() && SDL_PollEvent(&e));
  }
}

Desktop::Desktop(DesktopOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Desktop::~Desktop() = default;

Platform Desktop::platform(Picture& picture) {
  return Platform{impl_->log,     impl_->clock,   *impl_->audio, impl_->lifecycle, impl_->ads,
                  impl_->storage, impl_->browser, impl_->random, picture};
}

void Desktop::run(scene::Scene& scene, render::Renderer& renderer) {
  impl_->run(scene, renderer);
}

}  // namespace platform::sdl
