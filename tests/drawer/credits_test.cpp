// The credits name every library the game is built with, each with its licence: a library the
// build starts to link shows up here until the credits name it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines the credits card draws, from the art generator's table of them (the art holds
// their letters as outlines, which no test can read back).
std::set<std::string> credit_lines() {
  const std::string table = read_file(std::string(DRESSUP_ASSETS_DIR) + "/../tools/artgen/drawer_art.py");
  std::set<std::string> lines;
  const std::regex line("\\(\"([^\"]*)\", \\d+, \"(bold|normal)\"");
  for (auto it = std::sregex_iterator(table.begin(), table.end(), line); it != std::sregex_iterator(); ++it) {
    std::string s = (*it)[1];
    for (size_t at; (at = s.find("\\u2014")) != std::string::npos;) s.replace(at, 6, "\u2014");
    lines.insert(s);
  }
  return lines;
}

// The libraries the build asks pkg-config and CMake for, beyond the build's own tools.
std::set<std::string> linked_libraries() {
  const std::string build = read_file(std::string(DRESSUP_ASSETS_DIR) + "/../CMakeLists.txt");
  std::set<std::string> found;
  const std::regex pkg("pkg_check_modules\\(\\w+ REQUIRED IMPORTED_TARGET ([^)]*)\\)");
  for (auto it = std::sregex_iterator(build.begin(), build.end(), pkg); it != std::sregex_iterator(); ++it) {
    std::istringstream modules((*it)[1].str());
    for (std::string m; modules >> m;) found.insert(m);
  }
  const std::regex package("find_package\\((\\w+)");
  for (auto it = std::sregex_iterator(build.begin(), build.end(), package); it != std::sregex_iterator();
       ++it)
    found.insert((*it)[1]);
  for (const char* tool : {"PkgConfig", "Threads", "GTest", "benchmark"}) found.erase(tool);
  return found;
}

// How the credits call each library.
const std::map<std::string, std::string> kCredited = {
    {"sdl2", "SDL2"},           {"SDL2_mixer", "SDL2_mixer"},       {"cairo", "cairo"},
    {"librsvg-2.0", "librsvg"}, {"libxml-2.0", "libxml2"},          {"libturbojpeg", "libjpeg-turbo"},
    {"dbus-1", "libdbus"},      {"nlohmann_json", "nlohmann/json"},
};

TEST(Credits, NameEveryLinkedLibraryWithItsLicence) {
  const auto libraries = linked_libraries();
  ASSERT_FALSE(libraries.empty());
  const auto lines = credit_lines();
  ASSERT_FALSE(lines.empty());
  for (const auto& library : libraries) {
    SCOPED_TRACE(library);
    const auto credited = kCredited.find(library);
    ASSERT_NE(credited, kCredited.end()) << "linked but not in the credits' table";
    bool named = false;
    for (const auto& line : lines)
      named |= line.rfind(credited->second + " \u2014 ", 0) == 0 && line.size() > credited->second.size() + 6;
    EXPECT_TRUE(named) << "the credits have no line '" << credited->second << " \u2014 <licence>'";
  }
}

}  // namespace
