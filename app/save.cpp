#include "app/install.h"

namespace app {
void install_save(scene::Catalog&, Shell&) {}
}  // namespace app
