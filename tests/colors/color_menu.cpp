/*
 * Builds the colour menu over the loaded art and drives it the way a pointer would. The
 * constructor fills the catalogue with scripts and validates it before a scene is made from it,
 * then moves the root to the game frame and hides what the test did not ask for. The arrow, swatch
 * and switch helpers find their clip on the menu's current frame and hand it to press, which works
 * out a screen point, checks that routing there reaches that clip, and only then sends the pointer
 * events. Failures throw with the clip or class named, so a test stops at the cause.
 */
#include "tests/colors/color_menu.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "app/install.h"
#include "colors/install.h"
#include "scene/manifest.h"
#include "tests/support/paths.h"

namespace colors_test {

using scene::Clip;
using scene::Event;

namespace {

// The topmost visible drawing inside c that answers the pointer.
const Clip* hit_drawing(const Clip& c) {
  // A hidden clip takes its whole subtree out of the search.
  if (!c.visible()) return nullptr;
  // Later children are drawn on top, so the search runs from the last to the first and tries a
  // clip's own drawing after its children.
  for (auto it = c.children().rbegin(); it != c.children().rend(); ++it)
    if (const Clip* d = hit_drawing(**it)) return d;
  return c.drawing() && c.drawing()->hittable ? &c : nullptr;
}

}  // namespace

bool hit_point(const Clip& c, double& x, double& y) {
  const Clip* d = hit_drawing(c);
  if (!d) return false;
  x = d->drawing()->hit_x + d->drawing()->hit_w / 2;
  y = d->drawing()->hit_y + d->drawing()->hit_h / 2;
  // Each step turns a point in a clip's space into its parent's by scale, then offset: local x 10
  // under scale 2 and offset 100 becomes 120. The root's own pose is not applied.
  for (const Clip* up = d; up->parent(); up = up->parent()) {
    x = up->pose().x + x * up->pose().scale_x;
    y = up->pose().y + y * up->pose().scale_y;
  }
  return true;
}

ColorMenu::ColorMenu(Neighbours neighbours)
    : shell_(std::make_unique<app::Shell>(platform_.platform())),
      catalog_(scene::load_manifest(testing_support::assets_dir())) {
  app::install_figure(catalog_);
  colors::install(catalog_);
  if (neighbours.install) neighbours.install(catalog_, *shell_);
  std::string faults;
  // Gathers the faults first, so one exception lists them together.
  for (const auto& f : catalog_.validate()) faults += "\n  " + f;
  if (!faults.empty()) throw std::runtime_error("the art does not fit the colour menu:" + faults);
  scene_ = std::make_unique<scene::Scene>(catalog_);
  // The shell learns the app root in the start callback, before the move to the game frame below.
  scene_->start([this](Clip& r) { shell_->app_root = &r; });
  root().show_frame(2);
  neighbours.shown.insert(neighbours.shown.end(), {"scenario", "all_colors_menu"});
  for (const auto& c : root().children())
    if (std::find(neighbours.shown.begin(), neighbours.shown.end(), c->name()) == neighbours.shown.end())
      c->set_visible(false);
}

Clip* ColorMenu::palette(const colors::PaletteRow& row) const {
  return root().find(colors::palette_path(row));
}

int ColorMenu::page(const colors::PaletteRow& row) const {
  const Clip* p = palette(row);
  return p ? p->current_frame() : 0;
}

void ColorMenu::open(const colors::PaletteRow& row, int page) const {
  // Showing the frame already shown keeps its clips and their page, so the menu must leave first.
  // From kNoPalette itself it leaves to frame 1.
  show(row.frame == kNoPalette ? 1 : kNoPalette);
  show(row.frame);
  // kPageCount presses go once round the cycle, which bounds the search; page 0 skips it.
  for (int i = 0; page && i < colors::kPageCount && this->page(row) != page; ++i) press_arrow(row, true);
  if (page && this->page(row) != page)
    throw std::runtime_error("the palette of '" + row.holder + "' never reached page " +
                             std::to_string(page));
}

void ColorMenu::press(Clip& c) const {
  const std::string what = "press on '" + c.path() + "': ";
  if (!c.in_tree()) throw std::runtime_error(what + "not in the tree");
  if (!c.visible_in_tree()) throw std::runtime_error(what + "hidden");
  if (!c.listens(Event::kPress)) throw std::runtime_error(what + "does not listen for a press");
  double x = 0, y = 0;
  if (!hit_point(c, x, y)) throw std::runtime_error(what + "draws nothing that can be hit");
  // The topmost clip hit may be a mere drawing inside the button, so the walk goes up to the
  // nearest press listener, which must be c itself.
  Clip* reached = scene_->hit(x, y);
  while (reached && !reached->listens(Event::kPress)) reached = reached->parent();
  if (reached != &c)
    throw std::runtime_error(what + "the pointer there reaches '" + (reached ? reached->path() : "nothing") +
                             "'");
  scene_->pointer_down(x, y);
  scene_->pointer_up(x, y);
}

void ColorMenu::press_arrow(const colors::PaletteRow& row, bool forward) const {
  Clip* pager = on_menu(row.pager_class);
  if (!pager) throw std::runtime_error("no pager '" + row.pager_class + "' on the menu's frame");
  press(pager->at(forward ? "opt_btn_02" : "opt_btn_01"));
}

void ColorMenu::press_swatch(const colors::PaletteRow& row, int k) const {
  Clip* p = palette(row);
  if (!p) throw std::runtime_error("the palette of '" + row.holder + "' is not shown");
  press(p->at(colors::swatch_name(k)));
}

void ColorMenu::press_switch(const std::string& switch_class) const {
  Clip* sw = on_menu(switch_class);
  if (!sw) throw std::runtime_error("no '" + switch_class + "' on the menu's frame");
  press(sw->at(switch_class == "color01_switch_mc" ? "color01_btn" : "color02_btn"));
}

Clip* ColorMenu::on_menu(const std::string& clip_class) const {
  return find_class(menu(), clip_class);
}

const colors::PaletteRow& row_on(int frame) {
  for (const auto& r : colors::palette_table())
    if (r.frame == frame) return r;
  throw std::out_of_range("no palette on frame " + std::to_string(frame));
}

Clip* find_class(Clip& c, const std::string& clip_class) {
  if (c.clip_class() && c.clip_class()->name == clip_class) return &c;
  for (const auto& k : c.children())
    if (Clip* f = find_class(*k, clip_class)) return f;
  return nullptr;
}

std::string hex(uint32_t rgb) {
  char buf[8];
  // Six digits and the terminator fit the buffer because the mask drops the top byte: 0xFF994C00
  // prints as 994C00.
  std::snprintf(buf, sizeof buf, "%06X", rgb & 0xFFFFFF);
  return buf;
}

}  // namespace colors_test
