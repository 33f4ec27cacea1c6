// Runs every saved fuzz input (the seed corpus and the crashes once found) through its target.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_targets.h"

namespace {

// Collects the saved files of one target from the corpus and crashes folders, then hands each
// file's bytes to that target's function. A target traps on a broken rule, which ends the whole
// test program, so reaching the end is most of the check.
std::vector<std::filesystem::path> inputs(const std::string& target) {
  std::vector<std::filesystem::path> out;
  for (const char* kind : {"corpus", "crashes"}) {
    const auto dir = std::filesystem::path(DRESSUP_FUZZ_DIR) / kind / target;
    // Either folder may be absent for a target; run_all fails only when both yield nothing.
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.is_regular_file()) out.push_back(e.path());
  }
  // Directory order is unspecified, so sorting keeps runs repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

void run_all(const std::string& target, int (*fn)(const uint8_t*, size_t)) {
  const auto files = inputs(target);
  ASSERT_FALSE(files.empty()) << "no saved inputs for " << target;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(f.filename().string());
    EXPECT_EQ(fn(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

TEST(FuzzRegressions, ManifestCorpusAndCrashesRunClean) {
  run_all("manifest", fuzz_manifest);
}

#ifdef DRESSUP_HAVE_RENDER
TEST(FuzzRegressions, SvgCorpusAndCrashesRunClean) {
  run_all("svg", fuzz_svg);
}
#endif

}  // namespace
