#include "app/install.h"

namespace app {
void install_drawer(scene::Catalog&, Shell&) {}
}  // namespace app
