#include <algorithm>
#include <cstdio>

#include "styles/doll.h"
#include "styles/panel.h"

namespace styles {

namespace {

std::string two_digits(const char* prefix, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%02d", prefix, n);
  return buf;
}

// The page an arrow of page `page` shows, by the panel's paging. `forward` arrows of the last
// page and the back arrow of page 1 wrap; the frame count is read at press time.
void turn_page(scene::Clip& panel, Paging paging, int page, bool forward) {
  const int count = panel.frame_count();
  const int current = panel.current_frame();
  if (!forward && page == 1) return panel.show_frame(count);
  if (paging == Paging::kComputed) {
    if (forward) return panel.show_frame(page == count ? count - current : current + 1);
    return panel.show_frame(current - 1);
  }
  if (forward && page == count) return panel.show_frame(1);
  if (forward) return panel.next_frame();
  panel.prev_frame();
}

void wire(scene::Clip& panel, const std::string& button, const std::string& handler,
          scene::Handler fn) {
  panel.at(button).on(scene::Event::kPress, handler, std::move(fn));
}

// The app_root of a pressed button; nullptr once its panel has been dropped.
scene::Clip* root_of(scene::Clip& button) { return button.in_tree() ? &button.root() : nullptr; }

}  // namespace

std::string option_button(int k) { return two_digits("opt", k); }
std::string option_handler(int k) { return "opt00" + std::to_string(k); }
std::string arrow_button(int n) { return two_digits("opt_btn_", n); }
std::string arrow_handler(int n) { return two_digits("optbtn_", n); }

void enter_page(scene::Clip& panel, const PanelRow& row, int page) {
  if (page == 1) panel.stop();
  if (row.pages > 1) {
    for (bool forward : {false, true}) {
      const int n = 2 * page - (forward ? 0 : 1);
      wire(panel, arrow_button(n), arrow_handler(n), [&row, page, forward](scene::Clip& b) {
        if (b.parent() && b.in_tree()) turn_page(*b.parent(), row.paging, page, forward);
      });
    }
  }
  if (page == 1)
    wire(panel, "trash_btn", "reset_trash", [&row](scene::Clip& b) {
      if (auto* root = root_of(b)) row.clear(*root);
    });
  for (int k = 3 * page - 2; k <= std::min(3 * page, row.options); ++k)
    wire(panel, option_button(k), option_handler(k), [&row, k](scene::Clip& b) {
      if (auto* root = root_of(b)) row.option(*root, k);
    });
}

OptionFn standard_option(std::vector<std::string> items, Extra extra) {
  return [items = std::move(items), extra = std::move(extra)](scene::Clip& root, int k) {
    for (const auto& item : items)
      for (auto* layer : item_layers(root, item)) layer->set_visible(true);
    apply(root, extra);
    for (const auto& item : items)
      for (auto* layer : item_layers(root, item)) layer->show_frame(k);
  };
}

ClearFn standard_clear(std::vector<std::string> items, Extra extra) {
  return [items = std::move(items), extra = std::move(extra)](scene::Clip& root) {
    for (const auto& item : items)
      for (auto* layer : item_layers(root, item)) layer->set_visible(false);
    apply(root, extra);
    for (const auto& item : items)
      for (auto* layer : item_layers(root, item)) layer->show_frame(1);
    for (const auto& item : items) {
      auto layers = item_layers(root, item);
      layers[0]->clear_color();
      layers[1]->clear_color();
    }
  };
}

std::vector<Drive> item_drives(const std::string& item, int min_frames) {
  std::vector<Drive> out;
  for (const char* suffix : kItemSuffixes) out.push_back({layer_path(item, item + suffix), min_frames});
  return out;
}

void apply(scene::Clip& root, const Extra& extra) {
  for (const auto& p : extra.show) part(root, p).set_visible(true);
  for (const auto& p : extra.hide) part(root, p).set_visible(false);
}

}  // namespace styles
