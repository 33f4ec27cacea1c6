/*
 * Keeps a tree of clips in step with the frame each one shows. Frame changes pass through go,
 * which numbers the entry, has rebuild_children drop and make children, then runs the frame's
 * script; make_child calls go on the new child, so building recurses. Scripts may change the tree
 * meanwhile, so go rechecks its entry before carrying on. Parents own children by shared_ptr,
 * while parent_ is a raw pointer, cleared when a child is dropped or its parent dies.
 */
#include "scene/clip.h"

#include <algorithm>
#include <stdexcept>

#include "scene/scene.h"

namespace scene {

Clip::Clip(Scene& scene, const ClipClass* cls, const Drawing* drawing, const Placement* placement)
    : scene_(&scene), class_(cls), drawing_(drawing), placement_(placement) {
  if (placement_) {
    name_ = placement_->name;
    visible_ = placement_->visible;
    color_ = placement_->color;
    pose_ = placement_->pose_at(1);
  }
}

Clip::~Clip() {
  for (auto& c : children_) c->parent_ = nullptr;
}

void Clip::make_root(Scene& scene, const ClipClass& cls, std::shared_ptr<Clip>& slot,
                     const std::function<void(Clip&)>& on_built) {
  slot = std::make_shared<Clip>(scene, &cls, nullptr, nullptr);
  slot->name_ = cls.name;
  // A second owner, so the clip survives on_built and go even if one of them resets slot.
  auto root = slot;
  if (on_built) on_built(*root);
  root->go(1, cls.autoplay);
}

Clip& Clip::root() {
  Clip* c = this;
  while (c->parent_) c = c->parent_;
  return *c;
}

bool Clip::in_tree() const {
  const Clip* c = this;
  while (c->parent_) c = c->parent_;
  return c == scene_->root_ptr();
}

std::string Clip::path() const {
  if (!parent_) return name_;
  std::string up = parent_->path();
  return up + "." + (name_.empty() ? std::string("(unnamed)") : name_);
}

int Clip::frame_count() const {
  return class_ ? class_->frame_count : 1;
}

void Clip::touch() const {
  scene_->touch();
}

void Clip::show_frame(int n) {
  go(n, false);
}

void Clip::show_frame(std::string_view label) {
  if (class_) {
    auto it = class_->labels.find(std::string(label));
    if (it != class_->labels.end()) return go(it->second, false);
  }
  throw std::out_of_range("clip '" + path() + "' has no frame labelled '" + std::string(label) + "'");
}

void Clip::play_from(int n) {
  go(n, true);
}

void Clip::next_frame() {
  if (current_ < frame_count())
    go(current_ + 1, false);
  else
    stop();
}

void Clip::prev_frame() {
  if (current_ > 1)
    go(current_ - 1, false);
  else
    stop();
}

void Clip::stop() {
  playing_ = false;
}

void Clip::play() {
  playing_ = frame_count() > 1;
}

void Clip::advance() {
  if (!playing_) return;
  if (current_ >= frame_count() && class_ && class_->stop_at_end) return stop();
  go(current_ >= frame_count() ? 1 : current_ + 1, true);
}

void Clip::go(int n, bool play) {
  const int count = frame_count();
  n = std::clamp(n, 1, count);
  // Set before the early return, so asking for the frame already shown can still start or stop
  // playback. A new clip has current_ 0, so its first call always gets past that return.
  playing_ = play && count > 1;
  if (n == current_) return;
  // A script run below may release the last other reference to this clip, whose members are still
  // read afterwards.
  auto keep_alive = shared_from_this();
  const int old = current_;
  current_ = n;
  // If this entry is number 7 and a child's script moves the clip, the nested go makes entries_ 8
  // and the outer call gives up. Comparing frames would miss a script that leaves and comes back.
  const unsigned entry = ++entries_;
  touch();
  const bool attached = in_tree();
  rebuild_children(old, n, attached);
  // A child's script moved this clip on, or dropped it from the tree: the entry ends here.
  if (!entry_goes_on(entry, attached)) return;
  if (class_) {
    auto it = class_->scripts.find(n);
    if (it != class_->scripts.end()) {
      auto script = it->second;  // the catalog may not be touched, but keep our own copy anyway
      script(*this);
    }
  }
}

bool Clip::entry_goes_on(unsigned entry, bool attached) const {
  // A clip already detached when its entry began is not held to in_tree, so it still builds
  // children and runs its script.
  return entries_ == entry && (!attached || in_tree());
}

void Clip::rebuild_children(int old_frame, int new_frame, bool attached) {
  if (!class_) return;
  // Drop the children whose span does not cover the new frame.
  std::vector<std::shared_ptr<Clip>> kept;
  kept.reserve(children_.size());
  for (auto& c : children_) {
    if (c->placement_->covers(new_frame)) {
      kept.push_back(c);
    } else {
      c->parent_ = nullptr;
    }
  }
  children_ = std::move(kept);
  // Only keyed children are posed again: a position set by a script lasts on an unkeyed child but
  // is overwritten on a keyed one when the parent enters another frame.
  for (auto& c : children_)
    if (!c->placement_->keys.empty()) c->pose_ = c->placement_->pose_at(new_frame);

  // Make the children whose span starts here, bottom first.
  const unsigned entry = entries_;
  const auto& ps = class_->placements;
  for (size_t i = 0; i < ps.size(); ++i) {
    const Placement& p = ps[i];
    if (!p.covers(new_frame)) continue;
    // Covering both frames does not prove the child exists. If a script moved this clip from frame
    // 2 to 3 while frame 2 was being built, placements not yet reached are missing and are made
    // now.
    if (old_frame >= 1 && p.covers(old_frame)) {
      bool present = std::any_of(children_.begin(), children_.end(),
                                 [i](const auto& c) { return c->placement_index_ == i; });
      if (present) continue;
    }
    auto child = make_child(p, i);
    (void)child;
    if (!entry_goes_on(entry, attached)) return;
  }
}

std::shared_ptr<Clip> Clip::make_child(const Placement& p, size_t index) {
  const ClipClass* cls = p.clip_class.empty() ? nullptr : scene_->catalog().find_class(p.clip_class);
  const Drawing* d = p.drawing.empty() ? nullptr : scene_->catalog().find_drawing(p.drawing);
  auto child = std::make_shared<Clip>(*scene_, cls, d, &p);
  child->placement_index_ = index;
  child->parent_ = this;
  // Keeps children_ sorted by placement index: with 0 and 4 present, a new 2 goes in before 4.
  auto pos = std::find_if(children_.begin(), children_.end(),
                          [index](const auto& c) { return c->placement_index_ > index; });
  children_.insert(pos, child);
  // The constructor took the pose at frame 1; a keyed child made on the parent's frame 10 needs
  // the pose at 10.
  if (!child->placement_->keys.empty()) child->pose_ = child->placement_->pose_at(current_);
  child->go(1, cls && cls->autoplay);
  return child;
}

bool Clip::visible_in_tree() const {
  for (const Clip* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void Clip::set_visible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  touch();
}

void Clip::set_color(const ColorSettings& c) {
  if (color_ == c) return;
  color_ = c;
  touch();
}

ColorSettings Clip::concatenated_color() const {
  ColorSettings out = color_;
  for (const Clip* c = parent_; c; c = c->parent_) out = c->color_.concat(out);
  return out;
}

void Clip::set_scale(double sx, double sy) {
  if (pose_.scale_x == sx && pose_.scale_y == sy) return;
  pose_.scale_x = sx;
  pose_.scale_y = sy;
  touch();
}

void Clip::set_position(double x, double y) {
  if (pose_.x == x && pose_.y == y) return;
  pose_.x = x;
  pose_.y = y;
  touch();
}

Clip* Clip::child(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

Clip* Clip::find(std::string_view path) const {
  const Clip* cur = this;
  while (cur && !path.empty()) {
    auto dot = path.find('.');
    // For "a.b" this looks up a and leaves b; with no dot, substr takes the whole rest. An empty
    // path yields this clip itself.
    cur = cur->child(path.substr(0, dot));
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  }
  return const_cast<Clip*>(cur);
}

Clip& Clip::at(std::string_view path) const {
  if (Clip* c = find(path)) return *c;
  throw std::out_of_range("no clip '" + std::string(path) + "' under '" + this->path() + "'");
}

void Clip::root_to_local(double& x, double& y) const {
  // Ancestors are undone first, from the root inwards. With a non-root parent at x 100 scaled by 2
  // and this clip at x 10 unscaled, 130 becomes 15, then 5.
  if (parent_) parent_->root_to_local(x, y);
  if (!parent_) return;  // the root's own pose is the screen
  x = (x - pose_.x) / (pose_.scale_x == 0 ? 1e-12 : pose_.scale_x);
  y = (y - pose_.y) / (pose_.scale_y == 0 ? 1e-12 : pose_.scale_y);
}

void Clip::on(Event e, const std::string& handler_name, Handler fn) {
  // The first registration wins and fn is discarded, so replacing a handler takes off and then on.
  for (const auto& l : listeners_)
    if (l.event == e && l.name == handler_name) return;
  listeners_.push_back({e, handler_name, std::move(fn)});
}

void Clip::off(Event e, const std::string& handler_name) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.event == e && l.name == handler_name; });
}

bool Clip::listens(Event e) const {
  return std::any_of(listeners_.begin(), listeners_.end(), [e](const Listener& l) { return l.event == e; });
}

std::vector<std::string> Clip::handler_names(Event e) const {
  std::vector<std::string> out;
  for (const auto& l : listeners_)
    if (l.event == e) out.push_back(l.name);
  return out;
}

void Clip::fire(Event e) {
  auto keep_alive = shared_from_this();
  // Handlers may register or remove handlers; run those present when the event came.
  std::vector<std::pair<std::string, Handler>> run;
  // The functions are copied too, so a handler that calls off on itself does not destroy the
  // function being run.
  for (const auto& l : listeners_)
    if (l.event == e) run.emplace_back(l.name, l.fn);
  for (auto& [name, fn] : run) {
    scene_->handler_ran(*this, e, name);
    fn(*this);
  }
}

}  // namespace scene
