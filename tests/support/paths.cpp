#include "tests/support/paths.h"

#include <unistd.h>

#include <random>
#include <string>

namespace testing_support {

std::filesystem::path scratch_path(std::string_view name) {
  // The process id alone does not tell processes apart under WebAssembly, where every process
  // reports the same one; ctest runs many test processes at once.
  static const std::string kSuffix = [] {
    std::random_device random;
    return std::to_string(::getpid()) + "_" + std::to_string(random());
  }();
  return std::filesystem::temp_directory_path() / (std::string(name) + "_" + kSuffix);
}

}  // namespace testing_support
