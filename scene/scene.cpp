/*
 * Builds a tree of clips from the catalog's root class, advances the playing ones tick by tick and
 * turns pointer positions into press and click events. A hit test walks down from the root to the
 * topmost drawing, and the event then climbs the parents to the first listener. A press leaves
 * weak references to the held clip and the click target, which a release or cancel clears. Before
 * start has built the root, ticks do nothing and hits find nothing.
 */
#include "scene/scene.h"

#include <functional>
#include <stdexcept>

namespace scene {

Scene::Scene(const Catalog& catalog) : catalog_(&catalog) {}

Scene::~Scene() = default;

void Scene::start(const std::function<void(Clip&)>& on_built) {
  const ClipClass* cls = catalog_->find_class(catalog_->root_class);
  if (!cls) throw std::runtime_error("the root clip class '" + catalog_->root_class + "' is missing");
  Clip::make_root(*this, *cls, root_, on_built);
}

namespace {

void collect_playing(const std::shared_ptr<Clip>& c, std::vector<std::shared_ptr<Clip>>& out) {
  if (c->playing()) out.push_back(c);
  for (const auto& k : c->children()) collect_playing(k, out);
}

bool any_playing(const Clip& c) {
  if (c.playing()) return true;
  for (const auto& k : c.children())
    if (any_playing(*k)) return true;
  return false;
}

// Topmost hittable drawing under (x, y), given in the coordinates of c's parent.
Clip* hit_in(const Clip& c, double x, double y) {
  if (!c.visible()) return nullptr;
  const auto& p = c.pose();
  if (c.parent()) {
    // A clip scaled to zero covers no area, and dividing by its scale below would fail. With p.x
    // 100 and scale_x 2, a parent x of 140 becomes 20.
    if (p.scale_x == 0 || p.scale_y == 0) return nullptr;
    x = (x - p.x) / p.scale_x;
    y = (y - p.y) / p.scale_y;
  }
  const auto& kids = c.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (Clip* h = hit_in(**it, x, y)) return h;
  if (c.drawing() && c.drawing()->hit(x, y)) return const_cast<Clip*>(&c);
  return nullptr;
}

Clip* nearest_listener(Clip* c, Event e) {
  for (; c; c = c->parent())
    if (c->listens(e)) return c;
  return nullptr;
}

}  // namespace

void Scene::tick() {
  if (!root_) return;
  std::vector<std::shared_ptr<Clip>> playing;
  collect_playing(root_, playing);
  // The list is fixed before any clip advances, so one that starts playing during this tick waits
  // for the next. Its shared pointers keep a clip alive when an earlier advance removes it, and
  // in_tree then skips it.
  for (auto& c : playing)
    if (c->in_tree()) c->advance();
}

bool Scene::animating() const {
  return root_ && any_playing(*root_);
}

Clip* Scene::hit(double x, double y) const {
  return root_ ? hit_in(*root_, x, y) : nullptr;
}

bool Scene::hand_cursor_at(double x, double y) const {
  for (const Clip* c = hit(x, y); c; c = c->parent())
    if (c->hand_cursor()) return true;
  return false;
}

void Scene::pointer_down(double x, double y) {
  pointer_cancel();
  Clip* top = hit(x, y);
  if (!top) return;
  Clip* press = nearest_listener(top, Event::kPress);
  Clip* click = nearest_listener(top, Event::kClick);
  if (click) click_target_ = click->shared_from_this();
  Clip* held = click ? click : press;
  if (held) {
    held_ = held->shared_from_this();
    touch();
  }
  if (press) press->fire(Event::kPress);
}

void Scene::pointer_up(double x, double y) {
  // Taken before the cancel, which resets click_target_.
  auto target = click_target_.lock();
  pointer_cancel();
  if (!target || !target->in_tree()) return;
  for (Clip* c = hit(x, y); c; c = c->parent())
    if (c == target.get()) {
      target->fire(Event::kClick);
      return;
    }
}

void Scene::pointer_cancel() {
  if (!held_.expired()) touch();
  held_.reset();
  click_target_.reset();
}

}  // namespace scene
