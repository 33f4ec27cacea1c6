#pragma once
// Reaching the clips the panels drive, by their paths from the `app_root`, and the few moves the
// panels make on whole groups of them.

#include <string>
#include <string_view>
#include <vector>

#include "scene/clip.h"
#include "scene/figure_parts.h"

namespace styles {

/// Paths of clips from the `app_root`.
using Paths = std::vector<std::string>;

/// Paths of clips of the `doll`, each named below it: "tops", "hairs.hair_hl".
Paths in_doll(const std::vector<std::string_view>& below);
/// The three layers of a two-colour item: first colour layer, second colour layer, shading.
Paths item_layers(std::string_view item);
/// The two colour layers of a two-colour item.
Paths colour_layers(std::string_view item);

/// Sets the own visibility flag of every clip.
void set_visible(scene::Clip& root, const Paths& clips, bool visible);
/// `show_frame` n on every clip, in order.
void show_frame(scene::Clip& root, const Paths& clips, int n);
/// Clears the tint of every clip, in order.
void clear_tints(scene::Clip& root, const Paths& clips);

}  // namespace styles
