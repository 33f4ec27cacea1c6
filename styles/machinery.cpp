// The machinery every style panel runs on:
//   - page entry: stop on page 1, bind the page's arrows, `trash_btn` on page 1, the options;
//   - arrows: the page to show, from the panel's paging and its frame count at press time;
//   - the standard option and the standard clear on two-colour items;
//   - what the panels rely on of the art, checked before the game starts.
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "scene/scene.h"
#include "styles/doll.h"
#include "styles/install.h"
#include "styles/panel.h"

namespace styles {

namespace {

using scene::Clip;

constexpr int kMenuFrames = 21;
const std::string kMenu = "options_menu";
const std::string kTrash = "trash_btn";

// Pads n to at least two digits: 7 gives "opt07", 27 gives "opt27". The buffer holds 31
// characters, and snprintf cuts off anything longer.
std::string two_digits(const char* prefix, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%02d", prefix, n);
  return buf;
}

// The page an arrow of `page` shows. The back arrow of page 1 and the forward arrow of the last
// page wrap; the frame count is read at press time, so the art's count is the ring's size.
void turn_page(Clip& panel, Paging paging, int page, bool forward) {
  // `page` is the page the arrow was bound for, while the count and the current frame are read
  // when it is pressed.
  const int count = panel.frame_count();
  const int current = panel.current_frame();
  if (!forward && page == 1) return panel.show_frame(count);
  if (paging == Paging::kComputed) {
    // On a panel of 4 pages, the forward arrow of page 2 asks for frame 3, and that of page 4 asks
    // for 4 - 4 = 0, which lands on frame 1.
    if (forward) return panel.show_frame(page == count ? count - current : current + 1);
    return panel.show_frame(current - 1);
  }
  if (forward && page == count) return panel.show_frame(1);
  if (forward) return panel.next_frame();
  panel.prev_frame();
}

void wire(Clip& panel, const std::string& button, const std::string& handler, scene::Handler fn) {
  panel.at(button).on(scene::Event::kPress, handler, std::move(fn));
}

// The app_root of a pressed button; nullptr once its panel has been dropped by an earlier
// handler of the same press.
Clip* root_of(Clip& button) {
  return button.in_tree() ? &button.root() : nullptr;
}

// The class of the clip at a path of named clip placements below the root class, or nullptr.
const scene::ClipClass* class_at(const scene::Catalog& catalog, const std::string& path) {
  const scene::ClipClass* cur = catalog.find_class(catalog.root_class);
  size_t start = 0;
  // Takes one name per round. For "a.b", the first round reads "a" and sets start to 2; the second
  // finds no dot, reads "b" and sets start to 4, past the size of 3, which ends the loop. A name
  // that isn't found makes cur null and ends it early.
  while (cur && start <= path.size()) {
    const size_t dot = std::min(path.find('.', start), path.size());
    const std::string name = path.substr(start, dot - start);
    const auto& items = cur->placements;
    // Placements without a clip class are passed over, since the path can't go on below them.
    auto it = std::find_if(items.begin(), items.end(), [&](const scene::Placement& p) {
      return p.name == name && !p.clip_class.empty();
    });
    cur = it == items.end() ? nullptr : catalog.find_class(it->clip_class);
    start = dot + 1;
  }
  return cur;
}

// Returns the first placement of that name, so a name placed twice is judged by its first span
// only.
const scene::Placement* placement(const scene::ClipClass& cls, const std::string& name) {
  for (const auto& p : cls.placements)
    if (p.name == name) return &p;
  return nullptr;
}

// The buttons a page holds: its arrows (on a paged panel) and its options.
std::vector<std::string> page_buttons(const PanelRow& row, int page) {
  std::vector<std::string> out;
  // Page n owns arrows 2n - 1 (back) and 2n (forward), so page 2 has 3 and 4. A panel of one page
  // needs no arrows.
  if (row.pages > 1) {
    out.push_back(arrow_button(2 * page - 1));
    out.push_back(arrow_button(2 * page));
  }
  // Three options to a page, cut at the row's total: with 5 options, page 2 holds 4 and 5. With
  // none, the loop doesn't run. enter_page binds by the same ranges, so the two must change
  // together.
  for (int k = 3 * page - 2; k <= std::min(3 * page, row.options); ++k) out.push_back(option_button(k));
  return out;
}

std::string span_text(const scene::Placement& p) {
  return "frames " + std::to_string(p.from) + " to " + std::to_string(p.to);
}

// Checks each clip the row's buttons touch, so that a missing path or a clip with too few frames
// is reported at install and not met at a press.
std::vector<std::string> drive_faults(const scene::Catalog& catalog, const PanelRow& row) {
  std::vector<std::string> faults;
  for (const auto& d : row.drives) {
    const scene::ClipClass* cls = class_at(catalog, d.path);
    if (!cls)
      faults.push_back("the panel '" + row.cls + "' drives '" + d.path + "', which the art lacks");
    else if (cls->frame_count < d.min_frames)
      faults.push_back("'" + d.path + "' has " + std::to_string(cls->frame_count) + " frames; the panel '" +
                       row.cls + "' shows up to " + std::to_string(d.min_frames));
  }
  return faults;
}

}  // namespace

std::string option_button(int k) {
  return two_digits("opt", k);
}
std::string option_handler(int k) {
  return "opt00" + std::to_string(k);
}
std::string arrow_button(int n) {
  return two_digits("opt_btn_", n);
}
std::string arrow_handler(int n) {
  return two_digits("optbtn_", n);
}

// The handlers bound here keep a reference to `row`, so the row must outlive the panel; install
// passes rows of panel_table(). Each page binds just its own arrows and options, because
// art_faults accepts them on that page alone.
void enter_page(Clip& panel, const PanelRow& row, int page) {
  if (page == 1) panel.stop();
  if (row.pages > 1) {
    for (bool forward : {false, true}) {
      const int n = 2 * page - (forward ? 0 : 1);
      wire(panel, arrow_button(n), arrow_handler(n), [&row, page, forward](Clip& b) {
        // The panel is the arrow's parent. An earlier handler of the same press may have removed
        // the button, and then no page is turned.
        if (b.parent() && b.in_tree()) turn_page(*b.parent(), row.paging, page, forward);
      });
    }
  }
  // Bound on page 1 only: art_faults demands that this button last across all pages, so the later
  // pages don't bind it again.
  if (page == 1)
    wire(panel, kTrash, "reset_trash", [&row](Clip& b) {
      if (auto* root = root_of(b)) row.clear(*root);
    });
  for (int k = 3 * page - 2; k <= std::min(3 * page, row.options); ++k)
    wire(panel, option_button(k), option_handler(k), [&row, k](Clip& b) {
      if (auto* root = root_of(b)) row.option(*root, k);
    });
}

// A missing class ends the check at once, as there is nothing to compare. Otherwise the faults are
// gathered, so that one run reports them together.
std::vector<std::string> art_faults(const scene::Catalog& catalog, const PanelRow& row) {
  const scene::ClipClass* cls = catalog.find_class(row.cls);
  if (!cls) return {"the panel's clip class '" + row.cls + "' is missing"};
  std::vector<std::string> faults;
  const std::string who = "the panel '" + row.cls + "' ";
  if (cls->frame_count != row.pages)
    faults.push_back(who + "has " + std::to_string(cls->frame_count) + " frames; it needs one per page, " +
                     std::to_string(row.pages));
  const scene::Placement* trash = placement(*cls, kTrash);
  if (!trash)
    faults.push_back(who + "has no '" + kTrash + "'");
  else if (trash->from != 1 || trash->to != cls->frame_count)
    faults.push_back(who + "places '" + kTrash + "' on " + span_text(*trash) +
                     "; it must last across all pages");
  // Goes by the row's page count, not the art's, so a panel that is short of frames also gets its
  // missing buttons listed.
  for (int page = 1; page <= row.pages; ++page)
    for (const auto& name : page_buttons(row, page)) {
      const scene::Placement* p = placement(*cls, name);
      if (!p)
        faults.push_back(who + "has no '" + name + "' (page " + std::to_string(page) + ")");
      else if (p->from != page || p->to != page)
        faults.push_back(who + "places '" + name + "' on " + span_text(*p) + "; it belongs to page " +
                         std::to_string(page) + " alone");
    }
  return faults;
}

// Checks every panel before throwing, so a single message lists the faults of all of them. Page
// scripts are set along the way, which means that a catalog can already hold some when this
// throws.
void install(scene::Catalog& catalog) {
  std::vector<std::string> faults;
  std::vector<std::string> panels;
  for (const auto& row : panel_table()) {
    panels.push_back(row.cls);
    auto art = art_faults(catalog, row);
    auto driven = drive_faults(catalog, row);
    faults.insert(faults.end(), art.begin(), art.end());
    faults.insert(faults.end(), driven.begin(), driven.end());
    // Scripts are set only for a panel whose own class, pages and buttons fit. Faults in the clips
    // it drives don't skip this step, but they still lead to the throw at the end.
    if (!art.empty()) continue;
    for (int page = 1; page <= row.pages; ++page)
      catalog.set_script(row.cls, page, [&row, page](Clip& panel) { enter_page(panel, row, page); });
  }
  const scene::ClipClass* menu = catalog.find_class(kMenu);
  if (!menu || menu->frame_count != kMenuFrames)
    faults.push_back("'" + kMenu + "' needs " + std::to_string(kMenuFrames) + " frames, one per category");
  else
    for (const auto& row : panel_table()) {
      const scene::Placement* p = placement(*menu, row.cls);
      // Covering the row's frame while from equals to means exactly that frame: for menu_frame 5,
      // a span of 5 to 5 passes and 5 to 6 does not.
      if (!p || p->clip_class != row.cls || !p->covers(row.menu_frame) || p->from != p->to)
        faults.push_back("'" + kMenu + "' must hold the panel '" + row.cls + "' on its frame " +
                         std::to_string(row.menu_frame) + " alone");
    }
  catalog.require({catalog.root_class, 1, {kMenu, "all_colors_menu", "scenario"}});
  if (faults.empty()) return;
  std::string msg = "the style panels do not fit the art:";
  for (const auto& f : faults) msg += "\n  " + f;
  throw std::invalid_argument(msg);
}

// Behaviours.

Paths in_doll(const std::vector<std::string_view>& below) {
  Paths out;
  for (auto b : below) out.push_back(scene::part_path(b));
  return out;
}

Paths item_layers(std::string_view item) {
  Paths out;
  for (auto suffix : scene::kItemLayerSuffixes) out.push_back(scene::item_layer_path(item, suffix));
  return out;
}

Paths colour_layers(std::string_view item) {
  Paths out = item_layers(item);
  // Drops the shading, which relies on it being the last of the item's layers.
  out.pop_back();
  return out;
}

void set_visible(Clip& root, const Paths& clips, bool visible) {
  for (const auto& p : clips) root.at(p).set_visible(visible);
}

void show_frame(Clip& root, const Paths& clips, int n) {
  for (const auto& p : clips) root.at(p).show_frame(n);
}

void clear_tints(Clip& root, const Paths& clips) {
  for (const auto& p : clips) root.at(p).clear_color();
}

namespace {

// Flattens the items into one list, in item order: two items put through item_layers give the
// first one's three layers, then the second one's. `which` selects all layers or the colour
// layers.
Paths layers_of(const std::vector<std::string>& items, Paths (*which)(std::string_view)) {
  Paths out;
  for (const auto& item : items) {
    auto layers = which(item);
    out.insert(out.end(), layers.begin(), layers.end());
  }
  return out;
}

// Shows before it hides, so a part named in both lists ends up hidden.
void apply(Clip& root, const Extra& extra) {
  for (const auto& p : extra.show) root.at(scene::part_path(p)).set_visible(true);
  for (const auto& p : extra.hide) root.at(scene::part_path(p)).set_visible(false);
}

}  // namespace

// The paths are worked out once, when the behaviour is made, and kept in the closure; a press only
// walks them. The extra comes after the layers are shown, so it can hide one of them again. The
// option's number is the frame: option 4 puts every layer on frame 4, so the row's drives must ask
// for at least as many frames as it has options.
OptionFn standard_option(std::vector<std::string> items, Extra extra) {
  return [layers = layers_of(items, item_layers), extra = std::move(extra)](Clip& root, int k) {
    set_visible(root, layers, true);
    apply(root, extra);
    show_frame(root, layers, k);
  };
}

// Makes the behaviour for one item and runs it at once, passing the style where the option's
// number would go.
void standard_option_on(Clip& root, const std::string& item, int style) {
  standard_option({item})(root, style);
}

// Keeps two path lists because the layers differ in what is undone: all are hidden and put back on
// frame 1, but only the colour layers lose their tint. The shading's tint is left as it is.
ClearFn standard_clear(std::vector<std::string> items, Extra extra) {
  return [layers = layers_of(items, item_layers), colours = layers_of(items, colour_layers),
          extra = std::move(extra)](Clip& root) {
    set_visible(root, layers, false);
    apply(root, extra);
    show_frame(root, layers, 1);
    clear_tints(root, colours);
  };
}

// Gives each layer the same minimum, for drive_faults to check against the art.
std::vector<Drive> item_drives(const std::string& item, int min_frames) {
  std::vector<Drive> out;
  for (const auto& p : item_layers(item)) out.push_back({p, min_frames});
  return out;
}

}  // namespace styles
