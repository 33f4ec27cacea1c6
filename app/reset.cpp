#include "app/install.h"

namespace app {
void install_reset(scene::Catalog&) {}
}  // namespace app
