#include "app/install.h"

namespace app {
void install_category_bar(scene::Catalog&) {}
}  // namespace app
