#pragma once
// What the SVG library must never be handed. Its text layout aborts the whole process (it does
// not report an error) on a font size beyond about two million pixels, so such files are
// refused before they are parsed, together with what could hide a size from a plain reading.
#include <optional>
#include <string>
#include <string_view>

namespace render {

/// Why an art document cannot be given to the SVG library, or nothing when it can.
std::optional<std::string> unsafe_for_svg_library(std::string_view document);

}  // namespace render
