#pragma once
// The look of a subtree, for comparing the figure before and after a press.
#include <map>
#include <string>

#include "scene/clip.h"

namespace buttons_test {

struct ClipLook {
  bool visible;
  int frame;
  scene::ColorSettings color;
  double scale_x;
  bool operator==(const ClipLook&) const = default;
};

using Snapshot = std::map<std::string, ClipLook>;

/// Every clip below (and including) c, by path. seen: visibility as drawn (in the tree) rather
/// than each clip's own flag.
inline void snapshot(const scene::Clip& c, Snapshot& out, bool seen) {
  out[c.path()] = {seen ? c.visible_in_tree() : c.visible(), c.current_frame(), c.color(), c.pose().scale_x};
  for (const auto& kid : c.children()) snapshot(*kid, out, seen);
}

inline Snapshot snapshot(const scene::Clip& c, bool seen = false) {
  Snapshot out;
  snapshot(c, out, seen);
  return out;
}

/// The paths whose looks differ, for a readable failure; empty when the two agree.
inline std::string differences(const Snapshot& a, const Snapshot& b) {
  std::string out;
  for (const auto& [path, look] : a) {
    auto it = b.find(path);
    if (it == b.end() || !(it->second == look)) out += path + " ";
  }
  for (const auto& [path, look] : b)
    if (!a.count(path)) out += path + " ";
  return out;
}

}  // namespace buttons_test
