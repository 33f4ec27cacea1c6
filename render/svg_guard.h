#pragma once
// What the SVG library may be handed. Its text layout aborts the whole process on a font size
// beyond about two million pixels, references under filters keep it busy for minutes, and images
// and style sheets read other files. Reading bytes cannot tell what it will see (character
// references, CSS comments, other encodings hide anything), so an art file is parsed here by the
// same XML library it uses and its tree is held to what the game's art tools write: a few
// elements, their attributes, and values of ordinary sizes (its letters are outlines, so it has no
// text at all). Anything else is refused.
#include <optional>
#include <string>
#include <string_view>

namespace render {

/// Why an art document cannot be given to the SVG library (naming the element and its line),
/// or nothing when it can.
std::optional<std::string> unsafe_for_svg_library(std::string_view document);

}  // namespace render
