#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scene/catalog.h"
#include "scene/color_settings.h"

namespace scene {

class Scene;

enum class Event { kPress, kClick };

/// A press or click handler; gets the clip it is registered on.
using Handler = std::function<void(Clip&)>;

/// A live node of the display tree: an instance of a clip class, or a still drawing.
///
/// Entering a frame (show_frame, play_from, next_frame, prev_frame, or a tick while playing)
/// happens in this order:
///   1. The frame number is clamped to 1..frame_count; if it is the frame already shown,
///      nothing is entered (no script runs, no child is made again); only playing/stopped
///      changes.
///   2. Children whose placement does not cover the new frame are dropped.
///   3. Children whose placement covers both the old and the new frame stay the same clip;
///      their pose follows their key frames, if any.
///   4. Children whose placement starts covering the new frame are made afresh, in depth
///      order, each on its frame 1 with its own frame-1 script run (recursively).
///   5. The new frame's script runs, with the new children present under their names.
/// A script may move any clip, this one included; if this clip moves on to another frame while
/// its children are being made, the entry of the older frame stops there and its script does
/// not run (the clip no longer shows that frame). Likewise, a clip dropped from the tree while
/// its children are being made is made no further and its script does not run.
///
/// Dropped clips are detached, never destroyed under a caller: the tree holds them by
/// shared_ptr, and every walk over children works on a copy.
class Clip : public std::enable_shared_from_this<Clip> {
 public:
  Clip(Scene& scene, const ClipClass* cls, const Drawing* drawing, const Placement* placement);
  /// Children that outlive this clip (held by a running handler) are left detached.
  ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const ClipClass* clip_class() const { return class_; }
  [[nodiscard]] const Drawing* drawing() const { return drawing_; }
  [[nodiscard]] Clip* parent() const { return parent_; }
  [[nodiscard]] Scene& scene() const { return *scene_; }
  /// The root of the tree this clip stands in (itself once dropped).
  [[nodiscard]] Clip& root();
  /// True while the clip is part of its scene's tree.
  [[nodiscard]] bool in_tree() const;
  /// Dotted path from the root, for messages.
  [[nodiscard]] std::string path() const;

  // Frames.
  [[nodiscard]] int current_frame() const { return current_; }
  [[nodiscard]] int frame_count() const;
  [[nodiscard]] bool playing() const { return playing_; }
  /// Shows frame n and stops there.
  void show_frame(int n);
  /// Shows the frame of a label and stops there; throws std::out_of_range for an unknown label.
  void show_frame(std::string_view label);
  /// Shows frame n and plays on from it.
  void play_from(int n);
  /// Steps one frame on and stops; does nothing on the last frame.
  void next_frame();
  /// Steps one frame back and stops; does nothing on the first frame.
  void prev_frame();
  /// Stops on the current frame.
  void stop();
  /// Plays on from the current frame (a single-frame clip never plays).
  void play();
  /// Advances a playing clip by one frame, from the last frame back to the first (or, for a
  /// class that stops at its end, stops on the last frame).
  void advance();

  // Looks.
  [[nodiscard]] bool visible() const { return visible_; }
  /// Whether this clip and all its ancestors are visible.
  [[nodiscard]] bool visible_in_tree() const;
  void set_visible(bool v);
  /// A copy of the clip's own colour settings.
  [[nodiscard]] ColorSettings color() const { return color_; }
  /// Replaces the clip's colour settings whole.
  void set_color(const ColorSettings& c);
  /// Back to the identity: no tint, alpha multiplier 1, offset 0.
  void clear_color() { set_color(ColorSettings{}); }
  /// The colour settings the clip is drawn with: its own inside all its ancestors'.
  [[nodiscard]] ColorSettings concatenated_color() const;
  [[nodiscard]] const Pose& pose() const { return pose_; }
  void set_scale(double sx, double sy);
  void set_position(double x, double y);

  // Tree.
  /// The first child of that name, or nullptr.
  [[nodiscard]] Clip* child(std::string_view name) const;
  /// The clip at a dotted path of child names below this one ("a.b.c"), or nullptr.
  [[nodiscard]] Clip* find(std::string_view path) const;
  /// Like find, but throws std::out_of_range naming the path when the clip is missing.
  [[nodiscard]] Clip& at(std::string_view path) const;
  /// Children in depth order, bottom first.
  [[nodiscard]] const std::vector<std::shared_ptr<Clip>>& children() const { return children_; }
  /// Maps a point of the parent's coordinates at the root into this clip's own coordinates.
  void root_to_local(double& x, double& y) const;

  // Events.
  /// Registers a handler; a name already registered for that event changes nothing.
  void on(Event e, const std::string& handler_name, Handler fn);
  /// Removes the handler of that name, if any.
  void off(Event e, const std::string& handler_name);
  [[nodiscard]] bool listens(Event e) const;
  /// Asks for the pointing-hand cursor while the pointer is over this clip or its children.
  void set_hand_cursor(bool on) { hand_cursor_ = on; }
  [[nodiscard]] bool hand_cursor() const { return hand_cursor_; }
  /// Names of the handlers for an event, in registration order.
  [[nodiscard]] std::vector<std::string> handler_names(Event e) const;
  /// Runs the handlers of an event once each, in registration order.
  void fire(Event e);

  /// Builds a clip of a class as the root of a scene, stores it in slot (so that scripts can
  /// reach the scene's root) and then enters its frame 1.
  static void make_root(Scene& scene, const ClipClass& cls, std::shared_ptr<Clip>& slot,
                        const std::function<void(Clip&)>& on_built);

 private:
  struct Listener {
    Event event;
    std::string name;
    Handler fn;
  };

  void go(int n, bool play);
  void rebuild_children(int old_frame, int new_frame, bool attached);
  /// Whether the entry numbered `entry` still stands: no newer entry began and, for a clip that
  /// was in the tree, it still is.
  [[nodiscard]] bool entry_goes_on(unsigned entry, bool attached) const;
  std::shared_ptr<Clip> make_child(const Placement& p, size_t index);
  void touch() const;

  Scene* scene_;
  const ClipClass* class_;
  const Drawing* drawing_;
  const Placement* placement_;
  size_t placement_index_ = 0;
  std::string name_;
  Clip* parent_ = nullptr;
  std::vector<std::shared_ptr<Clip>> children_;
  std::vector<Listener> listeners_;
  int current_ = 0;  // 0 until the first frame is entered
  unsigned entries_ = 0;
  bool playing_ = false;
  bool visible_ = true;
  bool hand_cursor_ = false;
  ColorSettings color_;
  Pose pose_;
};

}  // namespace scene
