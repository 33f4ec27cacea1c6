/*
 * Sets, reads back and combines per-channel multipliers and offsets; results are not clamped here.
 */
#include "scene/color_settings.h"

#include <cmath>

namespace scene {

void ColorSettings::set_tint(uint32_t rgb) {
  red_mul = green_mul = blue_mul = 0;
  red_off = (rgb >> 16) & 0xFF;
  green_off = (rgb >> 8) & 0xFF;
  blue_off = rgb & 0xFF;
}

std::optional<uint32_t> ColorSettings::tint() const {
  if (red_mul != 0 || green_mul != 0 || blue_mul != 0) return std::nullopt;
  auto byte = [](double v) -> std::optional<uint32_t> {
    // An offset such as 127.5 or 300 is no byte, so the whole tint reads as absent instead of
    // being rounded.
    if (v < 0 || v > 255 || std::floor(v) != v) return std::nullopt;
    return static_cast<uint32_t>(v);
  };
  auto r = byte(red_off), g = byte(green_off), b = byte(blue_off);
  if (!r || !g || !b) return std::nullopt;
  return (*r << 16) | (*g << 8) | *b;
}

bool ColorSettings::is_identity() const {
  return *this == ColorSettings{};
}

ColorSettings ColorSettings::concat(const ColorSettings& c) const {
  ColorSettings out;
  out.red_mul = c.red_mul * red_mul;
  out.green_mul = c.green_mul * green_mul;
  out.blue_mul = c.blue_mul * blue_mul;
  out.alpha_mul = c.alpha_mul * alpha_mul;
  // The parent's multiplier also scales the child's offset: a child offset of 100 under a parent
  // with multiplier 0.5 and offset 10 gives 60. Swapping the two changes the result.
  out.red_off = c.red_off * red_mul + red_off;
  out.green_off = c.green_off * green_mul + green_off;
  out.blue_off = c.blue_off * blue_mul + blue_off;
  out.alpha_off = c.alpha_off * alpha_mul + alpha_off;
  return out;
}

}  // namespace scene
