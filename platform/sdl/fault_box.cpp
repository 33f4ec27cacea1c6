/*
 * Joins the faults into one text and hands it to a box, unless there is no fault, the environment
 * names no display, or SDL was told to use a driver that draws nowhere.
 */
#include "platform/sdl/fault_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace platform::sdl {

namespace {

// A box taller than the screen would hide its own button; the terminal has the rest.
constexpr size_t kMostLines = 12;

// A variable set to an empty string counts as unset, just like a null from the lookup.
bool set(const char* value) {
  return value && *value;
}

}  // namespace

bool show_faults_in_a_box(const std::vector<std::string>& faults, const Env& env, const ShowBox& show) {
  if (faults.empty() || !(set(env("DISPLAY")) || set(env("WAYLAND_DISPLAY")))) return false;
  if (const char* driver = env("SDL_VIDEODRIVER");
      driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy"))
    return false;
  std::string text;
  for (size_t i = 0; i < faults.size() && i < kMostLines; ++i) text += (i ? "\n" : "") + faults[i];
  // With 15 faults, 12 are listed and the last line counts 3 more.
  if (faults.size() > kMostLines)
    text += "\n... and " + std::to_string(faults.size() - kMostLines) + " more (printed in the terminal)";
  show("The game stopped", text);
  return true;
}

void show_faults_in_a_box(const std::vector<std::string>& faults) {
  show_faults_in_a_box(faults, std::getenv, [](const std::string& title, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) != 0)
      std::fprintf(stderr, "the faults could not be shown in a box: %s\n", SDL_GetError());
  });
}

}  // namespace platform::sdl
