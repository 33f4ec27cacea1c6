#include "styles/install.h"

namespace styles {
void install(scene::Catalog&) {}
}  // namespace styles
