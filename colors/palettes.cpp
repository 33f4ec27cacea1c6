// The palette machinery of `all_colors_menu`, driven by the rows of the palette table:
//   - palette pages: entering page p wires swatches 5p-4..5p, page 1 also stops the palette;
//   - swatch press: the first target's colour settings, tinted, written to every target;
//   - pagers: wrap-around paging of the palette found by its path from the `app_root`;
//   - holders: the skin holder opens its palette on its last page;
//   - colour-layer switches: one frame on or back on `all_colors_menu`;
//   - what all of this relies on of the art, checked before the game starts.
#include <cstdio>
#include <stdexcept>

#include "colors/install.h"
#include "colors/palette_table.h"
#include "scene/scene.h"

namespace colors {

namespace {

using scene::Clip;
using scene::Event;

constexpr int kLastPage = kPageCount;  // the back arrow's fixed target from page 1
const std::string kMenu = "all_colors_menu";

std::string handler_name(const std::string& prefix, int k) {
  char buf[16];  // room for any int, so the compiler sees no truncation
  std::snprintf(buf, sizeof buf, "%02d", k);
  return prefix + buf;
}

// Reads a copy of the first target's settings so that every target ends with the same tint and
// the first target's alpha settings, whatever alpha settings the others had.
void press_swatch(Clip& app_root, const PaletteRow& row, int k) {
  scene::ColorSettings settings = app_root.at(row.tint_targets.front()).color();
  settings.set_tint(entries(row.table)[k - 1]);
  for (const auto& target : row.tint_targets) app_root.at(target).set_color(settings);
}

void enter_page(Clip& palette, const PaletteRow& row, int page) {
  if (page == 1) palette.stop();
  for (int k = kSwatchesPerPage * (page - 1) + 1; k <= kSwatchesPerPage * page; ++k)
    palette.at(swatch_name(k))
        .on(Event::kPress, handler_name(row.handler_prefix, k),
            [&row, k](Clip& swatch) { press_swatch(swatch.scene().root(), row, k); });
}

// A pager whose palette is not shown has nothing to page.
void page_back(Clip& app_root, const PaletteRow& row) {
  Clip* palette = app_root.find(palette_path(row));
  if (!palette) return;
  if (palette->current_frame() == 1)
    palette->show_frame(kLastPage);
  else
    palette->prev_frame();
}

void page_forward(Clip& app_root, const PaletteRow& row) {
  Clip* palette = app_root.find(palette_path(row));
  if (!palette) return;
  if (palette->current_frame() == palette->frame_count())
    palette->show_frame(1);
  else
    palette->next_frame();
}

void wire_pager(Clip& pager, const PaletteRow& row) {
  pager.at("opt_btn_01").on(Event::kPress, "optbtn_01", [&row](Clip& b) {
    page_back(b.scene().root(), row);
  });
  pager.at("opt_btn_02").on(Event::kPress, "optbtn_02", [&row](Clip& b) {
    page_forward(b.scene().root(), row);
  });
}

struct Switch {
  std::string clip_class, button, handler;
  bool forward;
};
const Switch kSwitches[] = {
    {"color01_switch_mc", "color01_btn", "color01_btn00", true},
    {"color02_switch_mc", "color02_btn", "color02_btn00", false},
};

void wire_switch(Clip& sw, const Switch& s) {
  sw.at(s.button).on(Event::kPress, s.handler, [forward = s.forward](Clip& b) {
    Clip& menu = b.scene().root().at(kMenu);
    if (forward)
      menu.next_frame();
    else
      menu.prev_frame();
  });
}

// A script is only registered where its class and frame exist; what is missing is reported by
// the requirements, all faults together, when the game validates the art.
void script_if_present(scene::Catalog& catalog, const std::string& cls, int frame, scene::FrameScript fn) {
  const scene::ClipClass* c = catalog.find_class(cls);
  if (c && frame <= c->frame_count) catalog.set_script(cls, frame, std::move(fn));
}

const scene::Placement* placement_named(const scene::ClipClass& cls, const std::string& name) {
  for (const auto& p : cls.placements)
    if (p.name == name && !p.clip_class.empty()) return &p;
  return nullptr;
}

bool places_class(const scene::ClipClass& cls, const std::string& child_class, int frame) {
  for (const auto& p : cls.placements)
    if (p.clip_class == child_class && p.covers(frame)) return true;
  return false;
}

// Where things stand matters as much as that they exist: a holder on another frame would open
// another category's palette, a swatch on another page would never be wired, a switch on a frame
// the table does not allow would lead out of its category, one missing from its frame would
// strand the second layer, and a palette of more pages than the back arrow's fixed last page
// would have pages the ring never reaches.
std::vector<std::string> placement_faults(const scene::Catalog& catalog) {
  std::vector<std::string> faults;
  const scene::ClipClass* menu = catalog.find_class(kMenu);
  if (!menu) return faults;
  for (const auto& row : palette_table()) {
    const scene::ClipClass* palette = catalog.find_class(row.palette_class);
    if (palette && palette->frame_count != kPageCount)
      faults.push_back("clip class '" + row.palette_class + "' has " + std::to_string(palette->frame_count) +
                       " frames; a palette has exactly " + std::to_string(kPageCount) + " pages");
    const scene::ClipClass* holder = catalog.find_class(row.holder);
    if (holder && !places_class(*holder, row.pager_class, 1) &&
        !places_class(*menu, row.pager_class, row.frame))
      faults.push_back("the pager '" + row.pager_class + "' stands neither in '" + row.holder +
                       "' nor beside it on frame " + std::to_string(row.frame) + " of '" + kMenu + "'");
    if (row.layer == Layer::kOnly) continue;
    const std::string& wanted = kSwitches[row.layer == Layer::kFirst ? 0 : 1].clip_class;
    if (!places_class(*menu, wanted, row.frame))
      faults.push_back("clip class '" + kMenu + "' shows no '" + wanted + "' on frame " +
                       std::to_string(row.frame));
  }
  auto span_fault = [&](const std::string& cls, const std::string& what, const scene::Placement* p, int from,
                        int to) {
    if (p && (p->from != from || p->to != to))
      faults.push_back("clip class '" + cls + "' shows '" + what + "' on frames " + std::to_string(p->from) +
                       "-" + std::to_string(p->to) + "; it belongs on frames " + std::to_string(from) + "-" +
                       std::to_string(to) + " alone");
  };
  for (const auto& row : palette_table()) {
    span_fault(kMenu, row.holder, placement_named(*menu, row.holder), row.frame, row.frame);
    if (const scene::ClipClass* palette = catalog.find_class(row.palette_class))
      for (int k = 1; k <= kSwatchCount; ++k) {
        const int page = (k + kSwatchesPerPage - 1) / kSwatchesPerPage;
        span_fault(row.palette_class, swatch_name(k), placement_named(*palette, swatch_name(k)), page, page);
      }
  }
  for (const auto& p : menu->placements)
    for (const auto& s : kSwitches) {
      if (p.clip_class != s.clip_class) continue;
      for (int f = p.from; f <= p.to; ++f) {
        bool allowed = false;
        for (const auto& row : palette_table())
          allowed |= row.frame == f && row.layer == (s.forward ? Layer::kFirst : Layer::kSecond);
        if (!allowed)
          faults.push_back("clip class '" + kMenu + "' shows '" + s.clip_class + "' on frame " +
                           std::to_string(f) + ", which is not a " + (s.forward ? "first" : "second") +
                           "-layer frame");
      }
    }
  return faults;
}

void require_all(scene::Catalog& catalog) {
  std::vector<std::string> menu_children, root_children{kMenu};
  for (const auto& row : palette_table()) {
    menu_children.push_back(row.holder + ".color_menu");
    root_children.push_back(palette_path(row));
    for (const auto& t : row.tint_targets) root_children.push_back(t);
    std::vector<std::string> swatches;
    for (int k = 1; k <= kSwatchCount; ++k) swatches.push_back(swatch_name(k));
    catalog.require({row.palette_class, kPageCount, swatches});
    catalog.require({row.pager_class, 1, {"opt_btn_01", "opt_btn_02"}});
    catalog.require({row.holder, 1, {"color_menu"}});
  }
  catalog.require({kMenu, 36, menu_children});
  catalog.require({catalog.root_class, 1, root_children});
  for (const auto& s : kSwitches) catalog.require({s.clip_class, 1, {s.button}});
}

}  // namespace

void install(scene::Catalog& catalog) {
  require_all(catalog);
  for (const auto& row : palette_table()) {
    for (int page = 1; page <= kPageCount; ++page)
      script_if_present(catalog, row.palette_class, page,
                        [&row, page](Clip& palette) { enter_page(palette, row, page); });
    script_if_present(catalog, row.pager_class, 1, [&row](Clip& pager) { wire_pager(pager, row); });
    if (row.opening_page != 1)
      script_if_present(catalog, row.holder, 1, [page = row.opening_page](Clip& holder) {
        holder.at("color_menu").show_frame(page);
      });
  }
  for (const auto& s : kSwitches)
    script_if_present(catalog, s.clip_class, 1, [&s](Clip& sw) { wire_switch(sw, s); });
  auto faults = placement_faults(catalog);
  if (!faults.empty()) {
    std::string msg;
    for (const auto& f : faults) msg += (msg.empty() ? "" : "\n  ") + f;
    throw std::invalid_argument(msg);
  }
}

}  // namespace colors
