#include "app/install.h"

namespace app {
void install_shuffle(scene::Catalog&, Shell&) {}
}  // namespace app
