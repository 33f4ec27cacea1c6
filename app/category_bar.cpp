// The category bar `icons_menu`: five pages of category buttons with page arrows. A category
// button shows its category's style panel and then its first colour frame; the bar touches
// nothing else.
#include <array>
#include <stdexcept>
#include <string>

#include "app/install.h"
#include "scene/scene.h"

namespace app {

namespace {

using scene::Clip;

constexpr const char* kBar = "icons_menu";
constexpr int kPages = 5;

struct Category {
  const char* button;
  int page;
  int options_frame;  ///< of `options_menu`
  int colours_frame;  ///< of `all_colors_menu`: the first of the category's colour frames
};

constexpr std::array<Category, 21> kCategories = {{
    {"hairs_bt", 1, 1, 1},     {"hairs_hl_bt", 1, 2, 2}, {"eyes_bt", 1, 3, 4},       {"eyebrows_bt", 1, 4, 5},
    {"lips_bt", 2, 5, 6},      {"skintone_bt", 2, 6, 7}, {"tops_bt", 2, 7, 8},       {"bottoms_bt", 2, 8, 10},
    {"skirt_bt", 3, 9, 12},    {"shoes_bt", 3, 10, 14},  {"socks_bt", 3, 11, 16},    {"gloves_bt", 3, 12, 18},
    {"glasses_bt", 4, 13, 20}, {"hat_bt", 4, 14, 22},    {"hair_acc_bt", 4, 15, 24}, {"mask_bt", 4, 16, 26},
    {"wings_bt", 5, 17, 28},   {"bag_bt", 5, 18, 30},    {"gem_bt", 5, 19, 32},      {"weapon_bt", 5, 20, 34},
    {"bg_bt", 5, 21, 36},
}};

// The arrows of each page, back first; there are no arrows 07 and 08.
constexpr std::array<std::array<int, 2>, kPages> kArrows = {{{1, 2}, {3, 4}, {5, 6}, {9, 10}, {11, 12}}};

std::string arrow_name(const char* prefix, int n) {
  return prefix + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

// The page an arrow shows, computed from the bar's frame count and current page. Forward from
// the last page asks for frame 0, which the frame rules turn into page 1.
int arrow_target(const Clip& bar, int page, bool forward) {
  const int count = bar.frame_count(), current = bar.current_frame();
  if (forward) return page == kPages ? count - current : current + 1;
  return page == 1 ? count : current - 1;
}

void press_category(Clip& root, const Category& c) {
  root.at("options_menu").show_frame(c.options_frame);
  root.at("all_colors_menu").show_frame(c.colours_frame);
}

void enter_page(Clip& bar, int page) {
  if (page == 1) bar.stop();
  for (int i = 0; i < 2; ++i) {
    const int n = kArrows[page - 1][i];
    const bool forward = i == 1;
    bar.at(arrow_name("icon_btn_", n))
        .on(scene::Event::kPress, arrow_name("iconbtn_", n), [page, forward](Clip& b) {
          if (!b.in_tree() || !b.parent()) return;
          Clip& owner = *b.parent();
          owner.show_frame(arrow_target(owner, page, forward));
        });
  }
  for (const auto& c : kCategories)
    if (c.page == page)
      bar.at(c.button).on(scene::Event::kPress, std::string(c.button) + "_fct", [&c](Clip& b) {
        if (b.in_tree()) press_category(b.root(), c);
      });
}

// Each page's buttons are placed on that page alone, so that entering a page wires fresh ones.
void check_art(const scene::Catalog& catalog) {
  const scene::ClipClass* bar = catalog.find_class(kBar);
  if (!bar) return;  // the root's requirement names the missing class
  std::string faults;
  auto expect = [&](const std::string& name, int page) {
    for (const auto& p : bar->placements)
      if (p.name == name) {
        if (p.from != page || p.to != page)
          faults +=
              "\n  '" + name + "' must stand on page " + std::to_string(page) + " of '" + kBar + "' alone";
        return;
      }
    faults += "\n  '" + std::string(kBar) + "' has no '" + name + "' on page " + std::to_string(page);
  };
  if (bar->frame_count != kPages)
    faults += "\n  '" + std::string(kBar) + "' needs " + std::to_string(kPages) + " frames, one per page";
  for (int page = 1; page <= kPages; ++page)
    for (int n : kArrows[page - 1]) expect(arrow_name("icon_btn_", n), page);
  for (const auto& c : kCategories) expect(c.button, c.page);
  if (!faults.empty()) throw std::invalid_argument("the category bar does not fit the art:" + faults);
}

}  // namespace

void install_category_bar(scene::Catalog& catalog) {
  catalog.require({catalog.root_class, 1, {kBar, "options_menu", "all_colors_menu"}});
  check_art(catalog);
  if (!catalog.find_class(kBar)) return;
  for (int page = 1; page <= kPages; ++page)
    catalog.set_script(kBar, page, [page](Clip& bar) { enter_page(bar, page); });
}

}  // namespace app
