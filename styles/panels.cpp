#include "app/install.h"

namespace styles {
void install(scene::Catalog&) {}
}  // namespace styles
