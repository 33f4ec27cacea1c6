/*
 * Writes two small SVG files into a temporary directory once per suite, then gives each test its
 * own catalog, scene and renderer over them. The directory has to exist before build or restart
 * makes a renderer on it, and build has to fill the catalog before restart can start a fresh scene
 * from it. Tests then draw the root onto a surface and read single pixels back from its memory.
 */
#include "tests/render/render_fixture.h"

#include <unistd.h>

#include <fstream>

namespace render_test {

std::filesystem::path Stage::dir_;

Pixel pixel_at(cairo_surface_t* s, int x, int y) {
  // Drawing may still be pending in cairo, so it is flushed before the memory is read directly.
  cairo_surface_flush(s);
  // Rows are found by the stride in bytes, which cairo may pad beyond width * 4.
  const auto* row =
      cairo_image_surface_get_data(s) + static_cast<size_t>(y) * cairo_image_surface_get_stride(s);
  // ARGB32 is one native-endian word with alpha on top: 0xff3366cc splits into 255, 0x33, 0x66,
  // 0xcc.
  const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
          static_cast<int>(p & 0xFF)};
}

void Stage::SetUpTestSuite() {
  // The process id keeps test processes running at the same time out of each other's files.
  dir_ = std::filesystem::temp_directory_path() / ("render_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir_ / "art");
  std::ofstream f(dir_ / "art" / "shapes.svg");
  f << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="540" height="960" overflow="visible">
<g id="square"><rect x="0" y="0" width="20" height="20" fill="#3366cc"/></g>
<g id="half"><rect x="0" y="0" width="20" height="20" fill="#ff0000" fill-opacity="0.5"/></g>
<g id="disc"><circle cx="10" cy="10" r="10" fill="#3366cc"/></g>
<g id="sliver"><rect x="3" y="0" width="0.5" height="10" fill="#000000"/></g>
<g id="clipped"><clipPath id="clipped_box"><rect x="20" y="20" width="10" height="10"/></clipPath>
<g clip-path="url(#clipped_box)"><rect x="-1000" y="-1000" width="2000" height="2000" fill="#3366cc"/></g></g>
</svg>
)svg";
  std::ofstream words(dir_ / "art" / "words.svg");
  words << R"(<svg xmlns="http://www.w3.org/2000/svg" width="540" height="960" overflow="visible">
<g id="word"><path d="M0 16L4 2h2l4 14h-2l-1-4H3l-1 4zM3.5 10.5h3L5 5z" fill="#000000"/></g>
</svg>
)";
}

void Stage::TearDownTestSuite() {
  std::filesystem::remove_all(dir_);
}

void Stage::restart(int raster_threads) {
  scene_ = std::make_unique<scene::Scene>(catalog_);
  scene_->start();
  renderer_ = std::make_unique<render::Renderer>(catalog_, dir_);
  renderer_->set_raster_threads(raster_threads);
}

void Stage::build(const std::vector<Item>& items, size_t cache_bytes) {
  // Each drawing gets two classes: show_square places the drawing itself, group_square places a
  // show_square clip named "inner". A grouped item "stage" is therefore reached inside as
  // "stage.inner".
  for (const char* id : {"square", "half", "disc", "sliver", "word", "clipped"}) {
    scene::Drawing d;
    d.id = id;
    d.file = std::string(id) == "word" ? "art/words.svg" : "art/shapes.svg";
    d.hittable = true;
    d.hit_w = d.hit_h = 20;
    catalog_.add_drawing(d);
    scene::ClipClass c;
    c.name = std::string("show_") + id;
    scene::Placement p;
    p.drawing = id;
    c.placements.push_back(p);
    catalog_.add_class(c);
    scene::ClipClass g;
    g.name = std::string("group_") + id;
    scene::Placement inner;
    inner.name = "inner";
    inner.clip_class = c.name;
    g.placements.push_back(inner);
    catalog_.add_class(g);
  }
  scene::ClipClass root;
  root.name = "app_root";
  for (const Item& it : items) {
    scene::Placement p;
    p.name = it.name;
    p.clip_class = (it.group ? "group_" : "show_") + it.drawing;
    p.pose.x = it.x;
    p.pose.y = it.y;
    p.pose.scale_x = p.pose.scale_y = it.scale;
    root.placements.push_back(p);
  }
  catalog_.add_class(root);
  scene_ = std::make_unique<scene::Scene>(catalog_);
  scene_->start();
  renderer_ = std::make_unique<render::Renderer>(catalog_, dir_, cache_bytes);
}

cairo_surface_t* Stage::draw_root(int w, int h, const render::Viewport& vp) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  // A new ARGB32 surface is transparent; white below gives translucent art a known colour to mix
  // with.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  renderer_->draw(scene_->root(), s, vp);
  return s;
}

}  // namespace render_test
