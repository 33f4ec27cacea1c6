#pragma once
// The colour menu over the real art, on its own: the app root on its game frame with only the
// figure's start script and the colour menu's scripts installed, so that these tests answer for the palettes
// whatever state the other subsystems are in. Every child of the app root but the stage and the colour menu
// is hidden, so a routed press meets only what the stage and the colour menu draw.
//
// Moving the menu to a frame is what the category bar and the highlights panel do to it. Where a
// test meets another subsystem's controls, that subsystem is installed beside the colour menu
// (Neighbours) and its clips on the app root are left shown.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/shell.h"
#include "colors/palette_table.h"
#include "platform/null/null_platform.h"
#include "scene/catalog.h"
#include "scene/scene.h"

namespace colors_test {

/// The eyebrows' colour frame, which shows no palette: where the menu goes to leave one.
inline constexpr int kNoPalette = 5;

/// Other subsystems installed beside the colour menu, and the children of the app root they
/// show.
struct Neighbours {
  std::function<void(scene::Catalog&, app::Shell&)> install;
  std::vector<std::string> shown;
};

class ColorMenu {
 public:
  /// Loads the real art, installs the colour menu and its neighbours, checks what they need and
  /// shows the game frame.
  explicit ColorMenu(Neighbours neighbours = {});
  ColorMenu(const ColorMenu&) = delete;
  ColorMenu& operator=(const ColorMenu&) = delete;

  [[nodiscard]] scene::Clip& root() const { return scene_->root(); }
  /// The clip at a dotted path from the app_root; throws naming the path.
  [[nodiscard]] scene::Clip& clip(std::string_view path) const { return root().at(path); }
  [[nodiscard]] scene::Clip& menu() const { return clip("all_colors_menu"); }
  /// The palette of a row, or nullptr while its frame is not shown.
  [[nodiscard]] scene::Clip* palette(const colors::PaletteRow& row) const;
  /// The page a row's palette shows; fails the caller's expectations with 0 when it is absent.
  [[nodiscard]] int page(const colors::PaletteRow& row) const;

  /// Moves the menu as a category button does.
  void show(int frame) const { menu().show_frame(frame); }
  /// Brings a row's frame up afresh, as from another category, and pages its palette forward to
  /// `page` (0 leaves it on its opening page); throws when that page is never reached.
  void open(const colors::PaletteRow& row, int page = 0) const;
  /// A press through the pointer routing at the centre of the clip's hit shape; throws when the
  /// clip is hidden, deaf, or covered there by another listener.
  void press(scene::Clip& c) const;
  void press(std::string_view path) const { press(clip(path)); }
  /// The back (forward = false) or forward arrow of the row's pager.
  void press_arrow(const colors::PaletteRow& row, bool forward) const;
  /// Swatch k of the row's palette, which must show its page.
  void press_swatch(const colors::PaletteRow& row, int k) const;
  /// The button of the colour-layer switch of that class on the menu's frame.
  void press_switch(const std::string& switch_class) const;
  /// A clip of that class on the menu's current frame, or nullptr.
  [[nodiscard]] scene::Clip* on_menu(const std::string& clip_class) const;

  [[nodiscard]] const scene::Catalog& catalog() const { return catalog_; }
  [[nodiscard]] const scene::Scene& scene() const { return *scene_; }

 private:
  platform::null::NullPlatform platform_;
  std::unique_ptr<app::Shell> shell_;
  scene::Catalog catalog_;
  std::unique_ptr<scene::Scene> scene_;
};

/// A category with a palette: its button on the bar, its first colour frame, its style panel.
struct Category {
  const char* button;
  int frame;
  const char* panel;
};
// clang-format off
inline constexpr Category kCategories[] = {
    {"hairs_bt", 1, "bang_options"},       {"hairs_hl_bt", 2, "hair_hl_options"},
    {"eyes_bt", 4, "eyes_options"},        {"skintone_bt", 7, "skintone_options"},
    {"tops_bt", 8, "tops_options"},        {"bottoms_bt", 10, "bottoms_options"},
    {"skirt_bt", 12, "dress_options"},     {"shoes_bt", 14, "shoes_options"},
    {"socks_bt", 16, "socks_options"},     {"gloves_bt", 18, "gloves_options"},
    {"glasses_bt", 20, "glasses_options"}, {"hat_bt", 22, "hat_options"},
    {"hair_acc_bt", 24, "bow_options"},    {"mask_bt", 26, "mask_options"},
    {"wings_bt", 28, "wings_options"},     {"bag_bt", 30, "bag_options"},
    {"gem_bt", 32, "gem_options"},         {"weapon_bt", 34, "weapon_options"},
    {"bg_bt", 36, "bg_options"},
};
// clang-format on

/// The palette row on a frame of the menu; throws for frames without one.
const colors::PaletteRow& row_on(int frame);

/// The screen point at the centre of the hit shape of the topmost drawing inside c that answers
/// the pointer; false when c draws nothing that does.
bool hit_point(const scene::Clip& c, double& x, double& y);

/// The first clip of a class at or below c, depth first, or nullptr.
scene::Clip* find_class(scene::Clip& c, const std::string& clip_class);

/// The colour as six hex digits, for messages.
std::string hex(uint32_t rgb);

}  // namespace colors_test
