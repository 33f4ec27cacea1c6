// Draws the game states of a look table (tests/web/looks.json) with the desktop renderer, one
// 540x960 PNG per state, and the faults the table asks for, for the web page's screens to be
// compared with (tests/web/look.test.mjs).
//   look_screens LOOKS.json OUT_DIR
#include <cairo.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "render/renderer.h"
#include "scene/scene.h"
#include "tests/support/harness.h"

namespace {

using nlohmann::json;
using testing_support::Harness;

// Frames and time enough for any press to settle: the drawer's slide, a palette's page.
constexpr int kSettleFrames = 90;
constexpr int kSettleMs = 2000;

// The dotted path of a control from the instance names leading to it.
std::string path_of(const json& steps) {
  std::string path;
  for (const auto& step : steps) {
    if (!path.empty()) path += '.';
    path += step.at(0).get<std::string>();
  }
  return path;
}

// A tap at the control's centre, as a player's: down and up through the pointer routing.
void tap(Harness& h, const json& steps) {
  const std::string path = path_of(steps);
  double x = 0, y = 0;
  if (!testing_support::hit_centre(h.clip(path), x, y))
    throw std::runtime_error(path + " has nothing to tap");
  h.tap(x, y);
  h.advance_frames(kSettleFrames);
  h.advance_ms(kSettleMs);
}

// The app root at `scale` over white, scaled back up to the stage's size when smaller.
void write_screen(Harness& h, double scale, const std::string& file) {
  const int w = 540, h_px = 960;
  const int sw = static_cast<int>(w * scale), sh = static_cast<int>(h_px * scale);
  cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
  cairo_t* c = cairo_create(small);
  cairo_set_source_rgb(c, 1, 1, 1);
  cairo_paint(c);
  cairo_destroy(c);
  h.renderer()->draw(h.root(), small, scale, 0, 0);
  cairo_surface_t* out = small;
  if (sw != w) {
    out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h_px);
    cairo_t* up = cairo_create(out);
    cairo_scale(up, 1 / scale, 1 / scale);
    cairo_set_source_surface(up, small, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(up), CAIRO_FILTER_BILINEAR);
    cairo_paint(up);
    cairo_destroy(up);
  }
  cairo_surface_flush(out);
  if (cairo_surface_write_to_png(out, file.c_str()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + file);
  if (out != small) cairo_surface_destroy(out);
  cairo_surface_destroy(small);
}

// Draws the state once with a fault in it, then takes the fault back.
void write_fault(Harness& h, const std::string& name, const json& f, const std::string& out) {
  const std::string file = out + "/fault-" + name + ".png";
  const auto draw_with = [&](const std::function<void()>& fault, const std::function<void()>& undo) {
    fault();
    write_screen(h, 1, file);
    undo();
  };
  if (f.contains("hide")) {
    scene::Clip& c = h.clip(f["hide"].get<std::string>());
    draw_with([&] { c.set_visible(false); }, [&] { c.set_visible(true); });
  } else if (f.contains("tint")) {
    scene::Clip& c = h.clip(f["tint"].get<std::string>());
    const scene::ColorSettings was = c.color();
    scene::ColorSettings wrong = was;
    wrong.set_tint(std::stoul(f["rgb"].get<std::string>(), nullptr, 16));
    draw_with([&] { c.set_color(wrong); }, [&] { c.set_color(was); });
  } else if (f.contains("move")) {
    scene::Clip& c = h.clip(f["move"].get<std::string>());
    const scene::Pose was = c.pose();
    draw_with([&] { c.set_position(was.x + f.value("dx", 0.0), was.y + f.value("dy", 0.0)); },
              [&] { c.set_position(was.x, was.y); });
  } else if (f.contains("scale")) {
    write_screen(h, f["scale"].get<double>(), file);
  } else {
    throw std::runtime_error("fault " + name + " says nothing to do");
  }
  std::printf("%s\n", file.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s LOOKS.json OUT_DIR\n", argv[0]);
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    const json table = json::parse(in);
    const std::string out = argv[2];
    Harness h({.real_picture = true});
    h.to_stage();
    h.advance_frames(kSettleFrames);
    h.advance_ms(kSettleMs);
    const json& faults = table.at("faults");
    for (const auto& state : table.at("states")) {
      for (const auto& steps : state.at("taps")) tap(h, steps);
      const std::string name = state.at("name");
      write_screen(h, 1, out + "/" + name + ".png");
      std::printf("%s/%s.png\n", out.c_str(), name.c_str());
      if (faults.at("of") == name)
        for (const auto& [fault, f] : faults.items())
          if (fault != "of") write_fault(h, fault, f, out);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "look_screens: %s\n", e.what());
    return 1;
  }
  return 0;
}
