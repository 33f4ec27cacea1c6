#pragma once
#include <cairo.h>

#include "render/walk.h"
#include "scene/color_settings.h"

namespace render {

/// Applies colour settings to every pixel of src (premultiplied ARGB32) into a new surface of
/// the same size: each channel is taken unpremultiplied, multiplied and offset, held in 0..255.
cairo_surface_t* recolor(cairo_surface_t* src, const scene::ColorSettings& c);

}  // namespace render
