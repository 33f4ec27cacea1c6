#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "scene/catalog.h"
#include "scene/clip.h"

namespace scene {

/// The tree of clips of one run: builds the root, advances playing clips and routes the pointer.
///
/// A press goes to the nearest clip, from the topmost drawn clip under the pointer up its
/// ancestors, that listens for press; a click fires on release when the clip that listens for
/// click on that same chain is still under the pointer. Hidden subtrees are neither drawn nor hit,
/// and whatever is drawn over a button blocks it.
class Scene {
 public:
  explicit Scene(const Catalog& catalog);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  /// Builds the root clip, hands it to on_built, then enters its frame 1.
  void start(const std::function<void(Clip&)>& on_built = {});
  [[nodiscard]] Clip& root() const { return *root_; }
  [[nodiscard]] const Clip* root_ptr() const { return root_.get(); }
  [[nodiscard]] const Catalog& catalog() const { return *catalog_; }

  /// Advances every playing clip by one frame, in tree order.
  void tick();
  /// Whether any clip in the tree plays (the loop must keep ticking).
  [[nodiscard]] bool animating() const;

  /// The topmost hittable drawing under a point of root coordinates, or nullptr.
  [[nodiscard]] Clip* hit(double x, double y) const;
  /// Whether the pointer at a point of root coordinates stands over a clip that asks for the
  /// pointing-hand cursor (the topmost drawn clip there, or one of its ancestors).
  [[nodiscard]] bool hand_cursor_at(double x, double y) const;
  void pointer_down(double x, double y);
  void pointer_up(double x, double y);
  /// Forgets a press without a click (the pointer left the window, or input was taken away).
  void pointer_cancel();
  /// The control held down by the pointer, drawn pressed; nullptr when none.
  [[nodiscard]] Clip* held() const { return held_.lock().get(); }

  /// Increases whenever anything that is drawn changes.
  [[nodiscard]] uint64_t revision() const { return revision_; }
  void touch() { ++revision_; }
  /// Puts back a revision the scene had, for a change tried and undone before anything was
  /// drawn of it (a look at the screen a press would make), so that nothing is drawn again.
  void restore_revision(uint64_t revision) { revision_ = revision; }

  /// Sees every handler as it runs: the clip, the event and the handler's name. For checks and
  /// diagnostics; nothing of the game relies on it.
  using HandlerObserver = std::function<void(const Clip&, Event, const std::string&)>;
  void set_handler_observer(HandlerObserver fn) { observer_ = std::move(fn); }
  void handler_ran(const Clip& clip, Event e, const std::string& name) const {
    if (observer_) observer_(clip, e, name);
  }

 private:
  const Catalog* catalog_;
  std::shared_ptr<Clip> root_;
  std::weak_ptr<Clip> held_;
  std::weak_ptr<Clip> click_target_;
  uint64_t revision_ = 0;
  HandlerObserver observer_;
};

}  // namespace scene
