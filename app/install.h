#pragma once
#include <string>

#include "colors/install.h"
#include "scene/catalog.h"
#include "scene/clip.h"
#include "styles/install.h"

// Each subsystem registers its frame scripts on the clip classes it owns and declares what it
// relies on of the art. They meet only through clip names and frame numbers.

namespace app {
struct Shell;
/// The clip the zoom buttons scale, and the scale each of them sets.
struct Zoom {
  std::string path;
  double full_body = 1, half_body = 1;
};
[[nodiscard]] Zoom zoom();
/// The app root, logo, title screen, start-up, lifecycle, ads and zoom.
void install_shell(scene::Catalog& catalog, Shell& shell);
/// What happens when the app root is built, before its first frame is entered.
void on_root_built(Shell& shell, scene::Clip& root);
/// The category bar.
void install_category_bar(scene::Catalog& catalog);
/// The save button and the permission dialog.
void install_save(scene::Catalog& catalog, Shell& shell);
/// The reset button.
void install_reset(scene::Catalog& catalog);
/// The shuffle button.
void install_shuffle(scene::Catalog& catalog, Shell& shell);
/// The settings drawer, the sound toggle and the credits.
void install_drawer(scene::Catalog& catalog, Shell& shell);
/// The figure's start script and what the figure needs of the art.
void install_figure(scene::Catalog& catalog);
}  // namespace app
