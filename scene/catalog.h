#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scene/color_settings.h"

namespace scene {

class Clip;

/// A frame script: runs on the clip whose frame is entered.
using FrameScript = std::function<void(Clip&)>;

/// Where an item stands at one key frame; values left empty keep those of the key before.
struct KeyFrame {
  int frame = 1;
  std::optional<double> x, y, scale_x, scale_y, alpha;
};

/// Position, scale and alpha of an item at a frame.
struct Pose {
  double x = 0, y = 0, scale_x = 1, scale_y = 1, alpha = 1;
};

/// One child on a span of its parent's frames: either a clip of a class or a still drawing.
struct Placement {
  std::string name;        ///< instance name; empty for items the logic never addresses
  std::string clip_class;  ///< set for a child clip
  std::string drawing;     ///< set for a still drawing
  int from = 1, to = 1;    ///< inclusive span of the parent's frames
  Pose pose;
  bool visible = true;
  ColorSettings color;
  std::vector<KeyFrame> keys;  ///< sorted by frame; empty means the pose is fixed

  [[nodiscard]] bool covers(int frame) const { return frame >= from && frame <= to; }
  /// The pose at a parent frame, interpolated linearly between key frames.
  [[nodiscard]] Pose pose_at(int frame) const;
};

enum class HitShape { kRect, kEllipse };

/// A drawing: an element of an SVG file of the art.
struct Drawing {
  std::string id;
  std::string file;  ///< relative to the assets folder
  bool hittable = false;
  double hit_x = 0, hit_y = 0, hit_w = 0, hit_h = 0;
  HitShape shape = HitShape::kRect;

  [[nodiscard]] bool hit(double x, double y) const;
};

/// A clip class of the manifest.
struct ClipClass {
  std::string name;
  int frame_count = 1;
  bool autoplay = false;
  bool stop_at_end = false;  ///< a playing clip stops on its last frame instead of starting over
  std::map<std::string, int> labels;
  std::vector<Placement> placements;  ///< bottom first
  std::map<int, FrameScript> scripts;
};

/// What a subsystem relies on of the art: a class with at least so many frames and the named
/// children (paths like "a.b" through named placements of the class and its descendants).
struct Requirement {
  std::string clip_class;
  int min_frames = 1;
  std::vector<std::string> children;
  /// Children (paths as above) of clip classes with at least so many frames.
  std::vector<std::pair<std::string, int>> child_frames = {};
  /// Groups of children (paths as above) whose classes must have one frame count between them.
  std::vector<std::vector<std::string>> same_frames = {};
};

/// The clip classes and drawings of the game, and the scripts registered on them.
class Catalog {
 public:
  /// Adds or replaces a class.
  void add_class(ClipClass c);
  /// Adds or replaces a drawing.
  void add_drawing(Drawing d);
  /// The class of that name, or nullptr.
  [[nodiscard]] const ClipClass* find_class(const std::string& name) const;
  /// The drawing of that id, or nullptr.
  [[nodiscard]] const Drawing* find_drawing(const std::string& id) const;
  /// Registers the script of a frame; throws std::invalid_argument if the class or frame is missing.
  void set_script(const std::string& clip_class, int frame, FrameScript script);
  /// Records what a subsystem relies on, for validate().
  void require(Requirement r);
  /// The class of the named child at a dotted path below a class ("scenario.doll" below the
  /// root class), through the named placements of any frame; nullptr when any step is missing.
  [[nodiscard]] const ClipClass* class_at(const std::string& clip_class, const std::string& path) const;
  /// Checks every recorded requirement; returns one message per fault, empty when all hold.
  [[nodiscard]] std::vector<std::string> validate() const { return validate_since(0); }
  /// Checks the requirements recorded from the first-th on (see requirement_count()).
  [[nodiscard]] std::vector<std::string> validate_since(size_t first) const;
  /// How many requirements are recorded so far.
  [[nodiscard]] size_t requirement_count() const { return requirements_.size(); }

  std::string root_class = "app_root";
  /// Where the catalog was read from (the manifest's file), for messages; empty when built in code.
  std::string source;
  int stage_width = 540, stage_height = 960, fps = 60;
  [[nodiscard]] const std::map<std::string, ClipClass>& classes() const { return classes_; }
  [[nodiscard]] const std::map<std::string, Drawing>& drawings() const { return drawings_; }

 private:
  std::map<std::string, ClipClass> classes_;
  std::map<std::string, Drawing> drawings_;
  std::vector<Requirement> requirements_;
};

}  // namespace scene
