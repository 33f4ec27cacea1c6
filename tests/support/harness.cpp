/*
 * Runs the game on a test platform and drives it as a player would. The constructor loads the
 * catalog and builds the game; to_stage() starts it, ticks through the logo to the title and
 * presses play. Presses and clicks go out as pointer events at a visible spot of the clip where it
 * has one, after a check that they would reach it. Work queued on the clock is run after the start
 * and after each tick, and reading a clip before the start throws.
 */
#include "tests/support/harness.h"

#include <stdexcept>

#include "scene/manifest.h"
#include "scene/scene.h"

namespace testing_support {

namespace {

// Enough frames for any logo the art may hold, few enough to fail fast when the root never moves.
constexpr int kMaxLogoFrames = 20000;

struct HarnessError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Searches children from last to first and tries the clip's own drawing after them, so the last
// child with a hit area wins. A hidden clip rules out its whole subtree.
const scene::Clip* find_hittable(const scene::Clip& c) {
  if (!c.visible()) return nullptr;
  const auto& kids = c.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (const scene::Clip* h = find_hittable(**it)) return h;
  if (c.drawing() && c.drawing()->hittable && c.drawing()->hit_w > 0 && c.drawing()->hit_h > 0) return &c;
  return nullptr;
}

const char* event_name(scene::Event e) {
  return e == scene::Event::kPress ? "press" : "click";
}

}  // namespace

// Takes the centre of the hit area in the drawing's own units and applies each pose on the way up,
// scale before offset; the root's pose is left out. A centre of 20 under scale 2 and offset 5
// becomes 45.
bool hit_centre(const scene::Clip& clip, double& x, double& y) {
  const scene::Clip* d = find_hittable(clip);
  if (!d) return false;
  x = d->drawing()->hit_x + d->drawing()->hit_w / 2;
  y = d->drawing()->hit_y + d->drawing()->hit_h / 2;
  for (const scene::Clip* c = d; c->parent(); c = c->parent()) {
    x = x * c->pose().scale_x + c->pose().x;
    y = y * c->pose().scale_y + c->pose().y;
  }
  return true;
}

Harness::Harness(Options options) : options_(std::move(options)) {
  platform_.lifecycle.arch = options_.architecture;
  scene::Catalog catalog = scene::load_manifest(options_.assets);
  // The real picture reads the catalog, so it is made before the catalog is moved into the game.
  if (options_.real_picture) real_picture_ = std::make_unique<RealPicture>(catalog, options_.assets);
  game_ = std::make_unique<app::Game>(std::move(catalog),
                                      platform_.platform(real_picture_ ? real_picture_->picture() : nullptr),
                                      options_.art_check);
}

Harness::~Harness() = default;

void Harness::start() {
  if (started_) return;
  started_ = true;
  game_->start();
  run_pending();
}

void Harness::to_title() {
  start();
  for (int i = 0; i < kMaxLogoFrames && root().current_frame() != 2; ++i) advance_frames(1);
  if (root().current_frame() != 2)
    throw HarnessError("the app_root did not reach frame 2 within " + std::to_string(kMaxLogoFrames) +
                       " frames");
}

void Harness::to_stage() {
  to_title();
  press("intro_screen.play_btn");
}

void Harness::fire(std::string_view path, scene::Event e) {
  scene::Clip* c = find(path);
  const std::string what = std::string(event_name(e)) + " on '" + std::string(path) + "': ";
  if (!c) throw HarnessError(what + "no such clip");
  if (!c->visible_in_tree()) throw HarnessError(what + "the clip is hidden");
  if (!c->listens(e)) throw HarnessError(what + "the clip does not listen for it");
  double x = 0, y = 0;
  // A clip without a hit area gets the event directly, and last_routed_ records which way was
  // taken.
  last_routed_ = hit_centre(*c, x, y);
  if (!last_routed_) {
    c->fire(e);
    return;
  }
  // Walks up from the topmost clip to the first listener; if that is not the wanted clip, a player
  // could not reach it at this point, and the error names both clips.
  scene::Clip* top = scene().hit(x, y);
  scene::Clip* reached = top;
  while (reached && !reached->listens(e)) reached = reached->parent();
  if (reached != c)
    throw HarnessError(what + "at (" + std::to_string(x) + ", " + std::to_string(y) + ") it would reach '" +
                       (reached ? reached->path() : std::string("nothing")) + "' (topmost there: '" +
                       (top ? top->path() : std::string("nothing")) + "')");
  scene().pointer_down(x, y);
  scene().pointer_up(x, y);
}

void Harness::press(std::string_view path) {
  fire(path, scene::Event::kPress);
}

void Harness::click(std::string_view path) {
  fire(path, scene::Event::kClick);
}

void Harness::tap(double x, double y) {
  scene().pointer_down(x, y);
  scene().pointer_up(x, y);
}

void Harness::advance_frames(int n) {
  for (int i = 0; i < n; ++i) {
    game_->tick();
    run_pending();
  }
}

void Harness::advance_ms(int64_t ms) {
  platform_.clock.advance(ms);
}

void Harness::run_pending() {
  platform_.clock.run_pending();
}

scene::Clip& Harness::root() {
  if (!started_) throw HarnessError("the game is not started: call start() or to_stage() first");
  return game_->scene().root();
}

scene::Clip& Harness::clip(std::string_view path) {
  return root().at(path);
}

scene::Clip* Harness::find(std::string_view path) {
  return root().find(path);
}

}  // namespace testing_support
