#pragma once
#include <array>
#include <cstdint>

// The two colour tables behind the swatches: entry k (counted from 1) is the colour of swatch k,
// 0xRRGGBB. tools/artgen/colors_art.py reads the hex literals of this file to paint the swatches,
// so the art always shows what a press applies: keep each table's literals inside its braces.
//
// Some bytes sit next to a near value and are meant as written: 4C (not 4D), B2 (not B3), E5
// (not E6), 7F (not 80) beside the 80 of FF8000, 00FF80 and 0080FF.

namespace colors {

inline constexpr int kSwatchCount = 80;
inline constexpr int kSwatchesPerPage = 5;
inline constexpr int kPageCount = kSwatchCount / kSwatchesPerPage;

using ColorTableEntries = std::array<uint32_t, kSwatchCount>;

// clang-format off
/// The table of every palette but the skin palette, five entries (one page) a line.
inline constexpr ColorTableEntries standard_colors = {
    0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF,
    0x990000, 0xCC0000, 0xFF3333, 0xFF6666, 0xFF9999,
    0x663300, 0x994C00, 0xFF8000, 0xFFB266, 0xFFCC99,
    0x666600, 0x999900, 0xFFFF00, 0xFFFF99, 0xFFFFCC,
    0x336600, 0x4C9900, 0x99FF33, 0xB2FF66, 0xCCFF99,
    0x006633, 0x00994C, 0x00FF80, 0x66FFB2, 0xCCFFE5,
    0x006666, 0x009999, 0x00CCCC, 0x00FFFF, 0x99FFFF,
    0x003366, 0x004C99, 0x0080FF, 0x3399FF, 0x99CCFF,
    0x000066, 0x0000CC, 0x3333FF, 0x6666FF, 0x9999FF,
    0x330066, 0x4C0099, 0x9933FF, 0xB266FF, 0xCC99FF,
    0x660066, 0x990099, 0xCC00CC, 0xFF66FF, 0xFF99FF,
    0x660033, 0x99004C, 0xCC0066, 0xFF007F, 0xFF3399,
    0xFA58D0, 0xF781D8, 0xF5A9E1, 0xF6CEEC, 0xF8E0F1,
    0x342D27, 0x432410, 0x51372A, 0x734D3A, 0x8B6246,
    0xA97A4E, 0xCBA47D, 0xE1BE88, 0xF1CEA6, 0xF1D0BF,
    0x836800, 0xAF8C00, 0xFFCC00, 0xFFDE5F, 0xFFE895,
};

/// The skin palette's last page: five skin tones in place of the golds.
inline constexpr std::array<uint32_t, kSwatchesPerPage> skin_tones = {
    0xE2B282, 0xFDCE96, 0xFCD3B5, 0xFDDAC6, 0xFFF1DD,
};
// clang-format on

/// `standard_colors` with its last page replaced by the skin tones.
inline constexpr ColorTableEntries skin_colors = [] {
  ColorTableEntries t = standard_colors;
  for (int i = 0; i < kSwatchesPerPage; ++i) t[kSwatchCount - kSwatchesPerPage + i] = skin_tones[i];
  return t;
}();

}  // namespace colors
