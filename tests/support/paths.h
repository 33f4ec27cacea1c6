#pragma once
#include <filesystem>
#include <string_view>

namespace testing_support {

/// The committed assets the game ships with.
inline std::filesystem::path assets_dir() {
  return DRESSUP_ASSETS_DIR;
}
/// A path under the temporary folder that no other test process running now uses (not created).
std::filesystem::path scratch_path(std::string_view name);

}  // namespace testing_support
