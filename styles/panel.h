#pragma once
// The shared machinery of the style panels and the table that drives it.
//
// Every panel is a row of one table: its clip class, its frame of `options_menu`, its pages and
// options, how its arrows page, what option k does and what its clear button does. The
// machinery binds the buttons on page entry and runs the row's behaviour; no panel has code of
// its own beyond the behaviour functions that the special panels need.

#include <functional>
#include <string>
#include <vector>

#include "scene/catalog.h"
#include "scene/clip.h"

namespace styles {

/// How a panel's arrows choose the page to show.
enum class Paging {
  /// Back: show_frame(frame count) on page 1, else prev_frame; forward: next_frame, and
  /// show_frame(1) on the last page.
  kStep,
  /// Back: show_frame(frame count) on page 1, else show_frame(current - 1); forward:
  /// show_frame(current + 1), and show_frame(frame count - current) on the last page, which
  /// asks for frame 0 and so shows frame 1.
  kComputed,
};

/// What option k of a panel does; root is the `app_root`.
using OptionFn = std::function<void(scene::Clip& root, int k)>;
/// What a panel's clear button does; root is the `app_root`.
using ClearFn = std::function<void(scene::Clip& root)>;

/// A clip the panel drives, by its path from the `app_root`, with the frames it must have.
struct Drive {
  std::string path;
  int min_frames = 1;
};

/// One row of the panel table.
struct PanelRow {
  std::string cls;  ///< the panel's clip class, also its instance name on `options_menu`
  int menu_frame;   ///< the frame of `options_menu` that holds it
  int pages;        ///< its frame count
  int options;      ///< option buttons `opt01`..; three to a page
  Paging paging;
  std::vector<Drive> drives;  ///< every clip its buttons touch
  OptionFn option;            ///< empty on a panel without options
  ClearFn clear;
};

/// The 21 panels, in `options_menu` frame order.
const std::vector<PanelRow>& panel_table();

/// Instance name of option button k: `opt01`, `opt27`.
std::string option_button(int k);
/// Handler name of option k: `opt001` .. `opt009`, `opt0010` ...
std::string option_handler(int k);
/// Instance name of arrow n: `opt_btn_01`.
std::string arrow_button(int n);
/// Handler name of arrow n: `optbtn_01`.
std::string arrow_handler(int n);
/// The page-entry script of a panel: stop on page 1, bind the page's arrows, `trash_btn` on
/// page 1, then the page's options in ascending order.
void enter_page(scene::Clip& panel, const PanelRow& row, int page);

/// What a panel needs of the art, as faults (empty when the art fits): exactly one frame per
/// page, each page's options and arrows placed on that page alone, `trash_btn` on every page.
std::vector<std::string> art_faults(const scene::Catalog& catalog, const PanelRow& row);

// Behaviours the table is made of. Parts are named as children of the `doll`.

/// Parts shown or hidden besides an item (the underwear rules).
struct Extra {
  std::vector<std::string> show, hide;
};
/// The standard option on items (all shown, the extra applied, all put on style k).
OptionFn standard_option(std::vector<std::string> items, Extra extra = {});
/// The standard option on one item with a fixed style, whatever the option's number.
void standard_option_on(scene::Clip& root, const std::string& item, int style);
/// The standard clear on items (all hidden, the extra applied, style 1, colour layers untinted).
ClearFn standard_clear(std::vector<std::string> items, Extra extra = {});
/// The three layers of a two-colour item, with the frames they need.
std::vector<Drive> item_drives(const std::string& item, int min_frames);

}  // namespace styles
