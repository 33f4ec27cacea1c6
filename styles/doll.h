#pragma once
// Reaching the figure's parts and layers from the `app_root`, by the paths the art names.

#include <array>
#include <string>

#include "scene/clip.h"
#include "styles/panel.h"

namespace styles {

/// The layers of a two-colour item: first colour layer, second colour layer, shading.
inline constexpr std::array<const char*, 3> kItemSuffixes = {"_color01", "_color02", "_shades"};

/// Path of a part of the `doll` from the `app_root`.
inline std::string part_path(const std::string& part) { return "scenario.doll." + part; }
/// Path of a layer of a part of the `doll` from the `app_root`.
inline std::string layer_path(const std::string& part, const std::string& layer) {
  return part_path(part) + "." + layer;
}
/// A part of the `doll`.
inline scene::Clip& part(scene::Clip& root, const std::string& name) { return root.at(part_path(name)); }
/// A layer of a part of the `doll`.
inline scene::Clip& layer(scene::Clip& root, const std::string& part_name, const std::string& name) {
  return root.at(layer_path(part_name, name));
}
/// The three layers of a two-colour item, in kItemSuffixes order.
inline std::array<scene::Clip*, 3> item_layers(scene::Clip& root, const std::string& item) {
  return {&layer(root, item, item + kItemSuffixes[0]), &layer(root, item, item + kItemSuffixes[1]),
          &layer(root, item, item + kItemSuffixes[2])};
}
/// Shows and hides the extra parts.
void apply(scene::Clip& root, const Extra& extra);

}  // namespace styles
