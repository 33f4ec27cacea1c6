#pragma once
#include "scene/catalog.h"

namespace colors {
/// `all_colors_menu`, its palettes, pagers and colour-layer switches.
void install(scene::Catalog& catalog);
}  // namespace colors
