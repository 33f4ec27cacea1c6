#pragma once
#include <cstdint>
#include <optional>

namespace scene {

/// How a clip's pixels are recoloured: out = in * multiplier + offset per channel, held in 0..255.
/// A tint is the special case of zero colour multipliers with the tint's bytes as offsets, so
/// the art's red, green and blue are replaced while its alpha (the shape) stays.
struct ColorSettings {
  double red_mul = 1, green_mul = 1, blue_mul = 1, alpha_mul = 1;
  double red_off = 0, green_off = 0, blue_off = 0, alpha_off = 0;

  /// Replaces red, green and blue by the bytes of rgb (0xRRGGBB); alpha settings stay.
  void set_tint(uint32_t rgb);
  /// The tint colour when red, green and blue are fully replaced by a whole-byte colour.
  [[nodiscard]] std::optional<uint32_t> tint() const;
  /// True for the settings that change nothing.
  [[nodiscard]] bool is_identity() const;
  /// The settings of a child drawn inside a parent with these settings (child first, then this).
  [[nodiscard]] ColorSettings concat(const ColorSettings& child) const;

  bool operator==(const ColorSettings&) const = default;
};

}  // namespace scene
