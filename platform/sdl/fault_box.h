#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/desktop_files.h"

namespace platform::sdl {

/// Shows a box: its title and its text.
using ShowBox = std::function<void(const std::string& title, const std::string& text)>;

/// The faults that stop the game, in a message box for a player who started it from a menu and
/// sees no terminal (they go to stderr as well, from the caller). No box is tried without a
/// display, nor on SDL's drivers that draw nowhere (as tests ask for), so a headless run never
/// waits on a box that nobody can close. Returns whether a box was shown.
bool show_faults_in_a_box(const std::vector<std::string>& faults, const Env& env, const ShowBox& show);
/// The same with the environment and SDL's own message box.
void show_faults_in_a_box(const std::vector<std::string>& faults);

}  // namespace platform::sdl
