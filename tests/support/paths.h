#pragma once
#include <filesystem>

namespace testing_support {

/// The committed assets the game ships with.
inline std::filesystem::path assets_dir() { return DRESSUP_ASSETS_DIR; }
/// Small files made for tests (broken manifests and the like).
inline std::filesystem::path test_data_dir() { return DRESSUP_TEST_DATA_DIR; }

}  // namespace testing_support
