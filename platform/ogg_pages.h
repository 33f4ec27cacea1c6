#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Why the bytes of an Ogg file are cut short (its last page is cut off, or the stream never
/// ends); empty when they are whole or not an Ogg file at all. A cut-off file decodes and plays
/// as far as it goes, then the tune ends early without a word.
std::optional<std::string> ogg_cut_short(std::string_view bytes);

}  // namespace platform
