#pragma once
// What the SVG library must never be handed. Its text layout aborts the whole process (it does
// not report an error) on a font size beyond about two million pixels, and references between
// elements (use, href) under filters let a file of a few hundred bytes keep it busy for minutes;
// an image element reads other files. The game's art is generated and needs none of that: it is
// shapes, gradients, clip paths and text of ordinary sizes. So files with such content are
// refused before they are parsed, together with what could hide it from a plain reading.
#include <optional>
#include <string>
#include <string_view>

namespace render {

/// Why an art document cannot be given to the SVG library, or nothing when it can.
std::optional<std::string> unsafe_for_svg_library(std::string_view document);

}  // namespace render
