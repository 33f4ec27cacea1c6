/*
 * Gives checked access to the root clip, throwing instead of dereferencing null.
 */
#include "app/shell.h"

#include <stdexcept>

namespace app {

scene::Clip& Shell::root() const {
  if (!app_root) throw std::logic_error("the app_root is not built yet");
  return *app_root;
}

}  // namespace app
