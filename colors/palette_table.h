#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "colors/color_tables.h"

namespace colors {

enum class ColorTable { kStandard, kSkin };

/// Which of a part's colour layers a palette colours, and so which colour-layer switch stands
/// beside it: the first layer's frame steps on to the second, the second's steps back.
enum class Layer { kOnly, kFirst, kSecond };

/// One palette of `all_colors_menu`. The holder's clip class bears the holder's name.
struct PaletteRow {
  std::string holder;
  int frame;  ///< of `all_colors_menu`
  std::string palette_class;
  std::string pager_class;
  std::string handler_prefix;  ///< swatch k answers with prefix + k in two digits
  Layer layer;
  ColorTable table;
  int opening_page;                       ///< the page the holder shows when it is made
  std::vector<std::string> tint_targets;  ///< paths from the `app_root`; the first is read
};

/// The 34 palettes, in the order of their frames.
std::span<const PaletteRow> palette_table();

/// The entries of a colour table.
const ColorTableEntries& entries(ColorTable t);

/// The swatch clip name of swatch k: "color01" to "color80".
std::string swatch_name(int k);

/// The path from the `app_root` by which a pager and the tests find a row's palette.
std::string palette_path(const PaletteRow& row);

}  // namespace colors
