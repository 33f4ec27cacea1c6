/*
 * Holds clip classes and drawings by name, works out where a placed item stands at a frame, and
 * checks that the art has what the code relies on. Placements refer to child classes by name and
 * are resolved only when a path is walked, so classes may be added in any order. A script, by
 * contrast, needs its class to be there already. Requirements are just recorded, then checked
 * against the catalog as it stands when validation runs. Validation and class_at share one path
 * walker, which stops at the first step that fails.
 */
#include "scene/catalog.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string_view>

namespace scene {

Pose Placement::pose_at(int frame) const {
  if (keys.empty()) return pose;
  // Resolve every key to a full pose first, carrying values forward.
  Pose cur = pose;
  // With a base x of 0, a key at frame 1 setting x 10 and one at frame 5 setting alpha 0 become (x
  // 10, alpha 1) and (x 10, alpha 0): x holds while alpha fades.
  std::vector<std::pair<int, Pose>> full;
  full.reserve(keys.size());
  for (const auto& k : keys) {
    if (k.x) cur.x = *k.x;
    if (k.y) cur.y = *k.y;
    if (k.scale_x) cur.scale_x = *k.scale_x;
    if (k.scale_y) cur.scale_y = *k.scale_y;
    if (k.alpha) cur.alpha = *k.alpha;
    full.emplace_back(k.frame, cur);
  }
  // Outside the keyed span the nearest key's pose holds, with no extrapolation.
  if (frame <= full.front().first) return full.front().second;
  if (frame >= full.back().first) return full.back().second;
  for (size_t i = 1; i < full.size(); ++i) {
    const auto& [f1, p1] = full[i];
    if (frame > f1) continue;
    const auto& [f0, p0] = full[i - 1];
    // Keys at 10 and 20 give t = 0.5 at frame 15. The equal case avoids a zero divisor.
    const double t = f1 == f0 ? 1.0 : double(frame - f0) / double(f1 - f0);
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return {mix(p0.x, p1.x), mix(p0.y, p1.y), mix(p0.scale_x, p1.scale_x), mix(p0.scale_y, p1.scale_y),
            mix(p0.alpha, p1.alpha)};
  }
  return full.back().second;
}

bool Drawing::hit(double x, double y) const {
  // Refusing empty boxes here also keeps the divisions below from dividing by zero.
  if (!hittable || hit_w <= 0 || hit_h <= 0) return false;
  const double u = (x - hit_x) / hit_w, v = (y - hit_y) / hit_h;
  if (shape == HitShape::kEllipse) {
    const double du = u - 0.5, dv = v - 0.5;
    // The ellipse fills the box, so its radius is 0.5 in box units: the middle of an edge gives
    // 0.25 and hits, a corner gives 0.5 and misses.
    return du * du + dv * dv <= 0.25;
  }
  return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

void Catalog::add_class(ClipClass c) {
  // The key is copied out first because the object holding it is moved in the same call. Replacing
  // a class also replaces its scripts.
  auto name = c.name;
  classes_.insert_or_assign(std::move(name), std::move(c));
}

void Catalog::add_drawing(Drawing d) {
  auto id = d.id;
  drawings_.insert_or_assign(std::move(id), std::move(d));
}

const ClipClass* Catalog::find_class(const std::string& name) const {
  auto it = classes_.find(name);
  // Map entries do not move, so the pointer stays good while other classes are added.
  return it == classes_.end() ? nullptr : &it->second;
}

const Drawing* Catalog::find_drawing(const std::string& id) const {
  auto it = drawings_.find(id);
  return it == drawings_.end() ? nullptr : &it->second;
}

void Catalog::set_script(const std::string& clip_class, int frame, FrameScript script) {
  auto it = classes_.find(clip_class);
  if (it == classes_.end())
    throw std::invalid_argument("clip class '" + clip_class + "' is missing: a script needs it");
  if (frame < 1 || frame > it->second.frame_count)
    throw std::invalid_argument("clip class '" + clip_class + "' has " +
                                std::to_string(it->second.frame_count) + " frames; a script needs frame " +
                                std::to_string(frame));
  // A second script for the same frame replaces the first.
  it->second.scripts[frame] = std::move(script);
}

void Catalog::require(Requirement r) {
  requirements_.push_back(std::move(r));
}

namespace {

// Finds a named child below a class, through the named placements of any frame.
const ClipClass* find_named(const Catalog& cat, const ClipClass& cls, const std::string& path,
                            std::string& why) {
  const ClipClass* cur = &cls;
  // Split by hand: the start-up checks thousands of these paths, and a string stream for each
  // took a third of building the game.
  for (size_t start = 0; start < path.size();) {
    // The last part has no dot, so min ends it at the path's end; start then passes the size and
    // the loop stops.
    const size_t dot = std::min(path.find('.', start), path.size());
    const std::string_view part(path.data() + start, dot - start);
    start = dot + 1;
    const Placement* found = nullptr;
    // The lowest placement with this name and a class wins, whatever frames it spans; still
    // drawings are passed over.
    for (const auto& p : cur->placements)
      if (p.name == part && !p.clip_class.empty()) {
        found = &p;
        break;
      }
    if (!found) {
      why = "has no child '" + std::string(part) + "' (needed: '" + path + "')";
      return nullptr;
    }
    cur = cat.find_class(found->clip_class);
    if (!cur) {
      why = "child '" + std::string(part) + "' is of the missing clip class '" + found->clip_class + "'";
      return nullptr;
    }
  }
  return cur;
}

}  // namespace

const ClipClass* Catalog::class_at(const std::string& clip_class, const std::string& path) const {
  const ClipClass* cls = find_class(clip_class);
  if (!cls) return nullptr;
  std::string why;
  return path.empty() ? cls : find_named(*this, *cls, path, why);
}

std::vector<std::string> Catalog::validate_since(size_t first) const {
  std::vector<std::string> faults;
  for (size_t i = first; i < requirements_.size(); ++i) {
    const Requirement& r = requirements_[i];
    const ClipClass* cls = find_class(r.clip_class);
    if (!cls) {
      faults.push_back("clip class '" + r.clip_class + "' is missing");
      // Without the class nothing else can be checked, so it yields one message only.
      continue;
    }
    const std::string owner = "clip class '" + r.clip_class + "' ";
    if (cls->frame_count < r.min_frames)
      faults.push_back(owner + "has " + std::to_string(cls->frame_count) + " frames; at least " +
                       std::to_string(r.min_frames) + " are needed");
    for (const auto& c : r.children) {
      std::string why;
      if (!find_named(*this, *cls, c, why)) faults.push_back(owner + why);
    }
    for (const auto& [c, frames] : r.child_frames) {
      std::string why;
      const ClipClass* k = find_named(*this, *cls, c, why);
      if (!k) {
        faults.push_back(owner + why);
      } else if (k->frame_count < frames) {
        faults.push_back(owner + "child '" + c + "' (clip class '" + k->name + "') has " +
                         std::to_string(k->frame_count) + " frames; at least " + std::to_string(frames) +
                         " are needed");
      }
    }
    for (const auto& group : r.same_frames) {
      std::string counts;
      std::set<int> distinct;
      for (const auto& c : group) {
        std::string why;
        const ClipClass* k = find_named(*this, *cls, c, why);
        if (!k) continue;  // reported as a missing child where it is required
        distinct.insert(k->frame_count);
        counts += (counts.empty() ? "" : ", ") + c + " " + std::to_string(k->frame_count);
      }
      // Counts of 5, 5 and 6 leave two distinct values and give one fault listing all three; fewer
      // than two children found can never differ.
      if (distinct.size() > 1)
        faults.push_back(owner + "children that show one style number differ in frames: " + counts);
    }
  }
  return faults;
}

}  // namespace scene
