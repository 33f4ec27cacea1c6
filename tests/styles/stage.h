#pragma once
// The game on its stage, with the categories as the player sees them on the bar, and the moves
// the style tests make through it: page the bar, open a category, page its panel, press an
// option or the clear button. Every move goes through the buttons, as the player's would.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/figure_parts.h"
#include "tests/support/harness.h"

namespace styles_test {

struct Category {
  const char* button;
  int bar_page;
  int options_frame;
  int colours_frame;
  const char* panel;
  int pages;
  int options;
};

// clang-format off
inline constexpr std::array<Category, 21> kCategories = {{
    {"hairs_bt",    1, 1,  1,  "bang_options",     9,  27},
    {"hairs_hl_bt", 1, 2,  2,  "hair_hl_options",  1,  2},
    {"eyes_bt",     1, 3,  4,  "eyes_options",     4,  12},
    {"eyebrows_bt", 1, 4,  5,  "eyebrows_options", 2,  6},
    {"lips_bt",     2, 5,  6,  "lips_options",     6,  18},
    {"skintone_bt", 2, 6,  7,  "skintone_options", 1,  0},
    {"tops_bt",     2, 7,  8,  "tops_options",     11, 33},
    {"bottoms_bt",  2, 8,  10, "bottoms_options",  5,  15},
    {"skirt_bt",    3, 9,  12, "dress_options",    2,  6},
    {"shoes_bt",    3, 10, 14, "shoes_options",    5,  15},
    {"socks_bt",    3, 11, 16, "socks_options",    1,  3},
    {"gloves_bt",   3, 12, 18, "gloves_options",   2,  6},
    {"glasses_bt",  4, 13, 20, "glasses_options",  1,  3},
    {"hat_bt",      4, 14, 22, "hat_options",      1,  3},
    {"hair_acc_bt", 4, 15, 24, "bow_options",      1,  3},
    {"mask_bt",     4, 16, 26, "mask_options",     1,  3},
    {"wings_bt",    5, 17, 28, "wings_options",    1,  3},
    {"bag_bt",      5, 18, 30, "bag_options",      1,  3},
    {"gem_bt",      5, 19, 32, "gem_options",      2,  6},
    {"weapon_bt",   5, 20, 34, "weapon_options",   2,  6},
    {"bg_bt",       5, 21, 36, "bg_options",       4,  12},
}};
// clang-format on

/// The category whose panel is of that class.
const Category& category(const std::string& panel);

/// "opt07", "opt_btn_12": a button name with a two-digit number.
std::string numbered(const char* prefix, int n);

/// Layers of the doll by their path below it ("tops.tops_color01").
std::vector<std::string> doll(const std::vector<std::string>& below);
/// The three layers of a two-colour item.
std::vector<std::string> item(const std::string& part);

/// Both lists, a first.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b);

/// A colour no art uses, to tell a tint that stayed from one that went.
inline constexpr uint32_t kTint = 0x12ab34;

class Stage : public ::testing::Test {
 protected:
  void SetUp() override { h.to_stage(); }

  scene::Clip& at(const std::string& path) { return h.clip(path); }
  /// Pages the bar with its forward arrows until it shows the page.
  void bar_to(int page);
  /// Presses the category's button, paging the bar to it first.
  void open(const Category& c);
  void open(const std::string& panel) { open(category(panel)); }
  /// The panel `options_menu` shows now.
  scene::Clip& panel();
  /// Pages the open panel with its forward arrows until it shows the page.
  void panel_to(int page);
  /// Presses option k of the open panel, paging to it first.
  void option(int k);
  /// Presses the open panel's clear button.
  void clear();
  /// Presses the open panel's back or forward arrow of the page it shows.
  void arrow(bool forward);

  void tint(const std::string& path, uint32_t rgb = kTint);
  bool tinted(const std::string& path) { return !at(path).color().is_identity(); }
  /// Tints every layer that takes a tint, and the shading of the tops, which never should.
  void tint_everything();

  testing_support::Harness h;
  const Category* open_ = nullptr;
};

}  // namespace styles_test
