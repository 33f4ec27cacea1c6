/*
 * Keeps up to two ad scenes over the game and routes pointer input among the three. A press picks
 * its target through scene_at, and the matching release goes to that same scene with the same
 * offset. Clicking out of the interstitial only sets a flag; settle, called after the events,
 * destroys the scene and runs the callback. The stamp folds the ads' state into one number to
 * compare between frames.
 */
#include "platform/scene_stack.h"

#include <algorithm>

namespace platform {

namespace {

// The box of the hittable drawings a clip holds, in its own coordinates.
void hit_bounds(const scene::Clip& c, double sx, double sy, double ox, double oy, double& w, double& h) {
  // Only right and bottom edges are gathered, so the box starts at the origin. A child at x 10,
  // scale 2, with hit_x 5 and hit_w 20 reaches 10 + 25 * 2 = 60.
  if (const scene::Drawing* d = c.drawing(); d && d->hittable) {
    w = std::max(w, ox + (d->hit_x + d->hit_w) * sx);
    h = std::max(h, oy + (d->hit_y + d->hit_h) * sy);
  }
  for (const auto& kid : c.children()) {
    const scene::Pose& p = kid->pose();
    hit_bounds(*kid, sx * p.scale_x, sy * p.scale_y, ox + p.x * sx, oy + p.y * sy, w, h);
  }
}

std::optional<AdOverlay> make_overlay(const scene::Catalog& game, const char* cls) {
  if (!game.find_class(cls)) return std::nullopt;
  AdOverlay o;
  // The overlay owns a copy because root_class is changed next, which must not touch the game's
  // catalog. Being on the heap, it keeps its address when the overlay is moved, so the scene built
  // on it stays valid.
  o.catalog = std::make_unique<scene::Catalog>(game);
  o.catalog->root_class = cls;
  o.scene = std::make_unique<scene::Scene>(*o.catalog);
  o.scene->start();
  hit_bounds(o.scene->root(), 1, 1, 0, 0, o.w, o.h);
  return o;
}

}  // namespace

SceneStack::SceneStack(Browser& browser, const Clock& clock, std::string banner_url)
    : browser_(&browser), banner_click_(clock), banner_url_(std::move(banner_url)) {}

SceneStack::~SceneStack() = default;

bool SceneStack::show_interstitial(std::function<void()> on_closed) {
  if (!game_ || interstitial_) return false;
  interstitial_ = make_overlay(game_->catalog(), kInterstitialClass);
  if (!interstitial_) return false;
  scene::Clip* close = interstitial_->scene->root().find(kInterstitialClose);
  // Without its close button the interstitial is refused, and on_closed is never called.
  if (!close) {
    interstitial_.reset();
    return false;
  }
  // The scene must not be torn down inside its own click, so the loop closes it afterwards. The
  // ad is the game's own, so its call to action leads back into the game just as the close
  // button does.
  for (scene::Clip* exit : {close, interstitial_->scene->root().find(kInterstitialCta)}) {
    if (!exit) continue;
    exit->on(scene::Event::kClick, "close_ad", [this](scene::Clip&) { close_interstitial_ = true; });
    exit->set_hand_cursor(true);
  }
  // The measured box is replaced by the whole stage.
  interstitial_->w = game_->catalog().stage_width;
  interstitial_->h = game_->catalog().stage_height;
  interstitial_closed_ = std::move(on_closed);
  // It takes all input from now on: whatever the player held on the game is let go.
  if (pressed_) pressed_->pointer_cancel();
  pressed_ = nullptr;
  ++shown_;
  return true;
}

bool SceneStack::show_banner(std::function<void()> on_clicked) {
  if (!game_) return false;
  // A banner already up counts as success; it keeps its first callback and the new one is dropped.
  if (banner_) return true;
  banner_ = make_overlay(game_->catalog(), kBannerClass);
  if (!banner_) return false;
  if (const std::string url = banner_url_; !url.empty()) {
    scene::Clip& strip = banner_->scene->root();
    strip.on(scene::Event::kClick, "open_ad", [this, url, on_clicked = std::move(on_clicked)](scene::Clip&) {
      // A repeat click neither opens the page nor reaches on_clicked.
      if (!banner_click_.fresh()) return;
      browser_->open_url(url, "_blank");
      if (on_clicked) on_clicked();
    });
    strip.set_hand_cursor(true);
  }
  // On a 540 x 960 stage, a 300 x 50 banner stands at (120, 910).
  banner_->x = (game_->catalog().stage_width - banner_->w) / 2;
  banner_->y = game_->catalog().stage_height - banner_->h;
  ++shown_;
  return true;
}

scene::Scene* SceneStack::scene_at(double gx, double gy, double& dx, double& dy) const {
  dx = dy = 0;
  if (interstitial_) return interstitial_->scene.get();  // it takes all input while it shows
  if (banner_ && banner_->contains(gx, gy)) {
    dx = banner_->x;
    dy = banner_->y;
    return banner_->scene.get();
  }
  return game_;
}

void SceneStack::pointer_down(double gx, double gy) {
  pressed_ = scene_at(gx, gy, pressed_dx_, pressed_dy_);
  if (pressed_) pressed_->pointer_down(gx - pressed_dx_, gy - pressed_dy_);
}

void SceneStack::pointer_up(std::optional<std::pair<double, double>> at) {
  if (!pressed_) return;
  scene::Scene* target = pressed_;
  // Cleared before the release is delivered: a click handler may show an interstitial, which would
  // otherwise cancel the scene still handling this click.
  pressed_ = nullptr;
  if (at)
    target->pointer_up(at->first - pressed_dx_, at->second - pressed_dy_);
  else
    target->pointer_cancel();
}

void SceneStack::pointer_cancel() {
  if (pressed_) pressed_->pointer_cancel();
  pressed_ = nullptr;
}

bool SceneStack::hand_cursor_at(double gx, double gy) const {
  double dx = 0, dy = 0;
  const scene::Scene* target = scene_at(gx, gy, dx, dy);
  return target && target->hand_cursor_at(gx - dx, gy - dy);
}

bool SceneStack::animating() const {
  return (interstitial_ && interstitial_->scene->animating()) || (banner_ && banner_->scene->animating());
}

void SceneStack::tick() {
  if (interstitial_) interstitial_->scene->tick();
  if (banner_) banner_->scene->tick();
}

bool SceneStack::settle() {
  if (!close_interstitial_) return false;
  close_interstitial_ = false;
  // A press held by the interstitial is forgotten before its scene is destroyed, so pressed_ never
  // dangles.
  if (pressed_ == (interstitial_ ? interstitial_->scene.get() : nullptr)) pressed_ = nullptr;
  interstitial_.reset();
  ++shown_;
  // Taken out and run last, so the callback may show another interstitial, whose own on_closed is
  // then kept.
  if (auto closed = std::move(interstitial_closed_)) closed();
  return true;
}

uint64_t SceneStack::stamp() const {
  // The added 1 tells an interstitial at revision 0 from none. With shown_ 2, a banner at revision
  // 3 and nothing held, this gives 2000006 + 23757 = 2023763.
  return shown_ * 1000003u + (banner_ ? banner_->scene->revision() * 7919u : 0) +
         (interstitial_ ? interstitial_->scene->revision() * 104729u + 1 : 0) +
         (interstitial_ ? reinterpret_cast<uintptr_t>(interstitial_->scene->held()) : 0) +
         (banner_ ? reinterpret_cast<uintptr_t>(banner_->scene->held()) * 31u : 0);
}

}  // namespace platform
