#pragma once
// A small stage of our own for pixel probes: one SVG file of simple shapes, a catalog built in
// code, a scene and a renderer over them.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "render/renderer.h"
#include "scene/catalog.h"
#include "scene/scene.h"

namespace render_test {

/// One pixel, as stored (premultiplied).
struct Pixel {
  int a, r, g, b;
};

/// The pixel at (x, y) of an ARGB32 surface.
Pixel pixel_at(cairo_surface_t* s, int x, int y);

/// A child of the root: a clip named `name` of the class that shows `drawing` at its origin,
/// or, with `group`, a clip that holds another clip `inner` of that class.
struct Item {
  std::string name;
  std::string drawing;
  double x = 0, y = 0, scale = 1;
  bool group = false;
};

/// The drawings of the fixture's art, in their own coordinates:
///   square  20x20 at the origin, #3366cc, opaque
///   half    20x20 at the origin, #ff0000 at 50% opacity
///   disc    a circle of radius 10 around (10, 10), #3366cc
///   sliver  a 0.5 wide, 10 high bar at x 3, black
///   clipped a 2000x2000 rectangle clipped to 10x10 at (20, 20), #3366cc
///   word    the text "Aa", black, 16 px (in a file of its own)
class Stage : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  /// Builds the root (540x960 logical) with these children in order, bottom first, and starts it.
  void build(const std::vector<Item>& items, size_t cache_bytes = 64u << 20);
  /// Starts a new scene on the catalog as it now stands, drawn by a new renderer (cache as the
  /// screen sizes it) on `raster_threads` threads: each run of a test then begins cold.
  void restart(int raster_threads);
  scene::Clip& clip(const std::string& path) { return scene_->root().at(path); }
  /// A new white w x h surface with the root drawn at vp; the test owns it.
  cairo_surface_t* draw_root(int w, int h, const render::Viewport& vp = {});

  static std::filesystem::path dir_;
  scene::Catalog catalog_;
  std::unique_ptr<scene::Scene> scene_;
  std::unique_ptr<render::Renderer> renderer_;
};

/// Owns a cairo surface for the length of a test.
struct Surface {
  explicit Surface(cairo_surface_t* surface) : s(surface) {}
  ~Surface() { cairo_surface_destroy(s); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  operator cairo_surface_t*() const { return s; }
  cairo_surface_t* s;
};

}  // namespace render_test
