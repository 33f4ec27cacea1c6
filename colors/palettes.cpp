#include "app/install.h"

namespace colors {
void install(scene::Catalog&) {}
}  // namespace colors
