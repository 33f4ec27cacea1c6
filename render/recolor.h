#pragma once
#include <cairo.h>

#include "scene/color_settings.h"

namespace render {

/// The ways a raster is drawn with colour settings, fastest first.
enum class ColorPath {
  kSkip,     ///< nothing shows (alpha 0)
  kPlain,    ///< the raster as it is, at an alpha
  kTint,     ///< one colour through the raster's alpha, at an alpha
  kGeneral,  ///< per-pixel multipliers and offsets
};

/// Which path draws a raster with these settings exactly.
ColorPath color_path(const scene::ColorSettings& c);

/// Applies colour settings to every pixel of src (premultiplied ARGB32) into a new surface of
/// the same size: each channel is taken unpremultiplied, multiplied and offset, held in 0..255.
cairo_surface_t* recolor(cairo_surface_t* src, const scene::ColorSettings& c);

}  // namespace render
