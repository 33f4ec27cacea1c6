/*
 * Builds the expected figure as a list of parts with layer names and frame counts: nine parts
 * written out in full, then eighteen items whose three layers are named by rule.
 */
#include "tests/support/figure_table.h"

#include <utility>

namespace testing_support {

// Kept apart from the game's own figure table on purpose: the tests hold the game's rows to these.
const std::vector<FigurePart>& figure_table() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const std::vector<FigurePart> kTable = [] {
    std::vector<FigurePart> t = {
        {"hairs", {"hair_color", "hair_hl", "hair_stripes", "hair_shades"}, 27},
        {"bangs", {"bang_color", "bang_hl", "bang_stripes", "bang_shades"}, 27},
        {"eyes", {"eyes_color", "eyes_white", "eyes_shades"}, 12},
        {"eyebrows", {"eyebrows_color", "eyebrows_shades"}, 6},
        {"lips", {}, 18},
        {"body", {"body_color"}, 1},
        {"head", {"head_color"}, 1},
        {"bra", {}, 1},
        {"panties", {}, 1},
    };
    const std::vector<std::pair<std::string, int>> items = {
        {"tops", 33},        {"bottoms", 15},     {"skirt", 6},         {"shoes", 15},       {"socks", 3},
        {"gloves_front", 6}, {"gloves_back", 6},  {"glasses_front", 2}, {"glasses_back", 1}, {"hat", 3},
        {"ribbon", 3},       {"masks", 3},        {"wings", 3},         {"bag", 3},          {"gem", 5},
        {"gem_nose", 1},     {"gem_forehead", 6}, {"weapon", 6},
    };
    // "hat" becomes hat_color01, hat_color02 and hat_shades, with 3 frames each.
    for (const auto& [part, frames] : items)
      t.push_back({part, {part + "_color01", part + "_color02", part + "_shades"}, frames});
    return t;
  }();
  return kTable;
}

}  // namespace testing_support
