#include "app/install.h"

namespace scene {
void install_figure(Catalog&) {}
}  // namespace scene
