#pragma once
// The style panels' entry point. The app installs it with the other subsystems; styles/ itself
// never reaches into app/ or colors/.

#include "scene/catalog.h"

namespace styles {
/// The 21 style panels of `options_menu`: their page scripts and what they need of the art.
void install(scene::Catalog& catalog);
}  // namespace styles
