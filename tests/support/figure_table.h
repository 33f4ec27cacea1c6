#pragma once
// The figure as the tests expect it, written out apart from the game's own tables so that a
// wrong row in the game shows up against it.
#include <string>
#include <vector>

namespace testing_support {

/// One part of the figure: its layers (names below the part; none where the part is its own
/// drawing) and the frames each has.
struct FigurePart {
  std::string part;
  std::vector<std::string> layers;
  int frames;
};

/// The figure's 27 parts in the doll's order, each with the most styles any panel shows on it
/// (gem_forehead style 6 from the gem panel, glasses_front style 2 from its option 3).
const std::vector<FigurePart>& figure_table();

}  // namespace testing_support
