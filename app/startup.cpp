#include "app/install.h"
#include "app/shell.h"

namespace app {
void install_shell(scene::Catalog&, Shell&) {}
void on_root_built(Shell& shell, scene::Clip& root) { shell.app_root = &root; }
}  // namespace app
