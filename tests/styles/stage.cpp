/*
 * Turns test moves into button presses on the harness, and short layer names into full paths.
 * Opening a category pages the bar, presses its button and keeps the category in `open_`; the
 * panel moves build their button paths from it, so a category must be opened before them. The
 * paging helpers only go forward and rely on the pages forming a ring.
 */
#include "tests/styles/stage.h"

#include <stdexcept>

namespace styles_test {

namespace {

// The bar's arrows per page, back first.
constexpr int kBarArrows[5][2] = {{1, 2}, {3, 4}, {5, 6}, {9, 10}, {11, 12}};

}  // namespace

// Returns an entry of the static table, so the pointer that open() keeps to it stays valid.
const Category& category(const std::string& panel) {
  for (const auto& c : kCategories)
    if (panel == c.panel) return c;
  throw std::invalid_argument("no category has the panel " + panel);
}

std::string numbered(const char* prefix, int n) {
  return prefix + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

std::vector<std::string> doll(const std::vector<std::string>& below) {
  std::vector<std::string> out;
  for (const auto& b : below) out.push_back(scene::part_path(b));
  return out;
}

std::vector<std::string> item(const std::string& part) {
  std::vector<std::string> out;
  for (auto s : scene::kItemLayerSuffixes) out.push_back(scene::item_layer_path(part, s));
  return out;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Five presses at most, as the bar has five pages in a ring. Each page has its own forward arrow:
// page 4 uses 10.
void Stage::bar_to(int page) {
  auto& bar = at("icons_menu");
  for (int i = 0; i < 5 && bar.current_frame() != page; ++i)
    h.press("icons_menu." + numbered("icon_btn_", kBarArrows[bar.current_frame() - 1][1]));
  ASSERT_EQ(bar.current_frame(), page);
}

void Stage::open(const Category& c) {
  bar_to(c.bar_page);
  h.press(std::string("icons_menu.") + c.button);
  open_ = &c;
}

scene::Clip& Stage::panel() {
  if (!open_) throw std::logic_error("no category is open");
  return at(std::string("options_menu.") + open_->panel);
}

// Page p holds back arrow 2p - 1 and forward arrow 2p: on page 4 these are 07 and 08.
void Stage::arrow(bool forward) {
  const int page = panel().current_frame();
  h.press(std::string("options_menu.") + open_->panel + "." +
          numbered("opt_btn_", 2 * page - (forward ? 0 : 1)));
}

void Stage::panel_to(int page) {
  for (int i = 0; i < open_->pages && panel().current_frame() != page; ++i) arrow(true);
  ASSERT_EQ(panel().current_frame(), page);
}

// Three options to a page: option 11 is on page (11 + 2) / 3 = 4.
void Stage::option(int k) {
  panel_to((k + 2) / 3);
  h.press(std::string("options_menu.") + open_->panel + "." + numbered("opt", k));
}

void Stage::clear() {
  h.press(std::string("options_menu.") + open_->panel + ".trash_btn");
}

void Stage::tint(const std::string& path, uint32_t rgb) {
  scene::ColorSettings c = at(path).color();
  c.set_tint(rgb);
  at(path).set_color(c);
}

void Stage::tint_everything() {
  for (auto layer : scene::kTintableLayers) tint(std::string(layer));
  tint(scene::item_layer_path("tops", "_shades"));
}

}  // namespace styles_test
