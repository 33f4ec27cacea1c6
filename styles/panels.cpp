// The table of the 21 style panels of `options_menu`, one row each, and the behaviours of the
// panels that are more than a standard option and clear on one two-colour item:
//   - hair: one style on the eight layers of `hairs` and `bangs`; the clear also untints the brows;
//   - highlights: two toggles that also show their palette's frame of `all_colors_menu`;
//   - eyes, eyebrows, lips, skin tone: the face parts, each with its own clear;
//   - gloves: two items as one, a clear that sets no style;
//   - glasses: two alternative items;
//   - gem: fixed placements on three items that add up;
//   - background: the picture `bg01` or the tintable `bg02` on the stage.
#include <array>

#include "styles/doll.h"
#include "styles/panel.h"

namespace styles {

namespace {

using scene::Clip;

// Hair.

const Paths kHairLayers =
    in_doll({"bangs.bang_color", "bangs.bang_hl", "bangs.bang_shades", "bangs.bang_stripes",
             "hairs.hair_color", "hairs.hair_hl", "hairs.hair_shades", "hairs.hair_stripes"});
constexpr int kHairStyles = 27;

void hair_option(Clip& root, int k) {
  set_visible(root, in_doll({"bangs", "hairs"}), true);
  show_frame(root, kHairLayers, k);
}

void hair_clear(Clip& root) {
  show_frame(root, kHairLayers, 1);
  clear_tints(root, in_doll({"bangs.bang_color", "hairs.hair_color", "eyebrows.eyebrows_color"}));
}

// Highlights. A pair is read from its `hairs` layer, the first of the pair, and always set whole.

const Paths kHighlights = in_doll({"hairs.hair_hl", "bangs.bang_hl"});
const Paths kStripes = in_doll({"hairs.hair_stripes", "bangs.bang_stripes"});
// The frames of `all_colors_menu` that hold the highlight and the stripe palettes.
constexpr int kHighlightColours = 2;
constexpr int kStripeColours = 3;

void highlight_toggle(Clip& root, int k) {
  const Paths& pair = k == 1 ? kHighlights : kStripes;
  set_visible(root, pair, !root.at(pair.front()).visible());
  root.at("all_colors_menu").show_frame(k == 1 ? kHighlightColours : kStripeColours);
}

void highlight_clear(Clip& root) {
  const Paths four = in_doll({"hairs.hair_hl", "hairs.hair_stripes", "bangs.bang_hl", "bangs.bang_stripes"});
  set_visible(root, four, false);
  clear_tints(root, four);
}

// Face and skin.

const Paths kEyeLayers = in_doll({"eyes.eyes_color", "eyes.eyes_white", "eyes.eyes_shades"});
const Paths kBrowLayers = in_doll({"eyebrows.eyebrows_color", "eyebrows.eyebrows_shades"});
const Paths kLips = in_doll({"lips"});

void eyes_option(Clip& root, int k) {
  set_visible(root, in_doll({"eyes"}), true);
  show_frame(root, kEyeLayers, k);
}

void eyes_clear(Clip& root) {
  show_frame(root, kEyeLayers, 1);
  set_visible(root, kEyeLayers, true);
  clear_tints(root, in_doll({"eyes.eyes_color"}));
}

void brows_option(Clip& root, int k) {
  set_visible(root, kBrowLayers, true);
  show_frame(root, kBrowLayers, k);
}

// The brows' colour is the hair colour: only the hair clear and reset take it off.
void brows_clear(Clip& root) {
  show_frame(root, kBrowLayers, 1);
}

void lips_option(Clip& root, int k) {
  set_visible(root, kLips, true);
  show_frame(root, kLips, k);
}

void lips_clear(Clip& root) {
  show_frame(root, kLips, 1);
  set_visible(root, kLips, true);
}

const Paths kSkin = in_doll({"body.body_color", "head.head_color"});

void skin_clear(Clip& root) {
  clear_tints(root, kSkin);
}

// Gloves: the front and back items as one.

void gloves_clear(Clip& root) {
  Paths all = item_layers("gloves_front");
  for (auto& p : item_layers("gloves_back")) all.push_back(p);
  set_visible(root, all, false);
  Paths colours = colour_layers("gloves_back");
  for (auto& p : colour_layers("gloves_front")) colours.push_back(p);
  clear_tints(root, colours);
}

// Glasses: each option wears one of two alternative items, the part clip with its layers.

struct GlassesChoice {
  const char* worn;
  const char* off;
  int back_style, front_style;
};
constexpr std::array<GlassesChoice, 3> kGlasses = {{
    {"glasses_back", "glasses_front", 1, 1},
    {"glasses_front", "glasses_back", 1, 1},
    {"glasses_front", "glasses_back", 1, 2},
}};

void glasses_option(Clip& root, int k) {
  const GlassesChoice& c = kGlasses[k - 1];
  Paths worn = item_layers(c.worn), off = item_layers(c.off);
  worn.push_back(scene::part_path(c.worn));
  off.push_back(scene::part_path(c.off));
  set_visible(root, worn, true);
  set_visible(root, off, false);
  show_frame(root, item_layers("glasses_back"), c.back_style);
  show_frame(root, item_layers("glasses_front"), c.front_style);
}

// The layers keep their flags and styles: hiding the two part clips is enough to take the
// glasses off, and a later option brings the same glasses back.
void glasses_clear(Clip& root) {
  set_visible(root, in_doll({"glasses_back", "glasses_front"}), false);
  Paths colours = colour_layers("glasses_front");
  for (auto& p : colour_layers("glasses_back")) colours.push_back(p);
  clear_tints(root, colours);
}

// Gem: every option places one gem; the three gems are worn together.

struct GemPlacement {
  const char* item;
  int style;
};
constexpr std::array<GemPlacement, 6> kGems = {{
    {"gem", 1},
    {"gem", 2},
    {"gem_nose", 1},
    {"gem", 4},
    {"gem", 5},
    {"gem_forehead", 6},
}};

void gem_option(Clip& root, int k) {
  standard_option_on(root, kGems[k - 1].item, kGems[k - 1].style);
}

// Background: options 1 to 9 are the pictures of `bg01`, 10 to 12 the styles of `bg02`. Every
// press sets both flags, so exactly one background shows whatever showed before.

constexpr int kPictures = 9;
constexpr int kTintableStyles = 3;
const std::string kPictureBg = "scenario.bg01";
const std::string kTintableBg = "scenario.bg02";
const Paths kTintableLayers = {"scenario.bg02.bg02_color", "scenario.bg02.bg02_shades"};

void show_background(Clip& root, bool picture) {
  root.at(kPictureBg).set_visible(picture);
  root.at(kTintableBg).set_visible(!picture);
}

void bg_option(Clip& root, int k) {
  show_background(root, k <= kPictures);
  if (k <= kPictures)
    root.at(kPictureBg).show_frame(k);
  else
    show_frame(root, kTintableLayers, k - kPictures);
}

void bg_clear(Clip& root) {
  show_background(root, false);
  show_frame(root, kTintableLayers, 1);
  clear_tints(root, {kTintableLayers.front()});
}

// Requirements on the art.

std::vector<Drive> drives(const Paths& paths, int min_frames) {
  std::vector<Drive> out;
  for (const auto& p : paths) out.push_back({p, min_frames});
  return out;
}

std::vector<Drive> operator+(std::vector<Drive> a, const std::vector<Drive>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A panel whose options are the standard option on one item with style k; the parts its extras
// show or hide are driven too.
PanelRow item_panel(std::string cls, int frame, int options, const std::string& item, Extra on = {},
                    Extra off = {}) {
  std::vector<Drive> driven = item_drives(item, options);
  for (const Extra* e : {&on, &off})
    for (const auto* parts : {&e->show, &e->hide})
      for (const auto& p : *parts) driven.push_back({scene::part_path(p), 1});
  return {std::move(cls),
          frame,
          (options + 2) / 3,
          options,
          Paging::kStep,
          std::move(driven),
          standard_option({item}, std::move(on)),
          standard_clear({item}, std::move(off))};
}

std::vector<PanelRow> make_table() {
  const Extra no_bra{{}, {"bra"}}, bra{{"bra"}, {}};
  const Extra no_panties{{}, {"panties"}}, panties{{"panties"}, {}};
  std::vector<PanelRow> t;
  // The hairstyle panel computes its pages from the current frame; on its 9 frames that is the
  // same ring as stepping.
  t.push_back(
      {"bang_options", 1, 9, kHairStyles, Paging::kComputed,
       drives(kHairLayers, kHairStyles) + drives(in_doll({"bangs", "hairs", "eyebrows.eyebrows_color"}), 1),
       hair_option, hair_clear});
  t.push_back({"hair_hl_options", 2, 1, 2, Paging::kStep, drives(kHighlights, 1) + drives(kStripes, 1),
               highlight_toggle, highlight_clear});
  t.push_back({"eyes_options", 3, 4, 12, Paging::kStep, drives(kEyeLayers, 12) + drives(in_doll({"eyes"}), 1),
               eyes_option, eyes_clear});
  // The forward arrow of the brows' last page shows page 1, as on every other paged panel,
  // rather than stepping on from the last frame, which would do nothing.
  t.push_back(
      {"eyebrows_options", 4, 2, 6, Paging::kStep, drives(kBrowLayers, 6), brows_option, brows_clear});
  t.push_back({"lips_options", 5, 6, 18, Paging::kStep, drives(kLips, 18), lips_option, lips_clear});
  t.push_back({"skintone_options", 6, 1, 0, Paging::kStep, drives(kSkin, 1), {}, skin_clear});
  t.push_back(item_panel("tops_options", 7, 33, "tops", no_bra, bra));
  t.push_back(item_panel("bottoms_options", 8, 15, "bottoms", {}, panties));
  t.push_back(item_panel("dress_options", 9, 6, "skirt", no_panties, panties));
  t.push_back(item_panel("shoes_options", 10, 15, "shoes"));
  t.push_back(item_panel("socks_options", 11, 3, "socks"));
  t.push_back({"gloves_options", 12, 2, 6, Paging::kStep,
               item_drives("gloves_front", 6) + item_drives("gloves_back", 6),
               standard_option({"gloves_front", "gloves_back"}), gloves_clear});
  t.push_back({"glasses_options", 13, 1, 3, Paging::kStep,
               item_drives("glasses_back", 1) + item_drives("glasses_front", 2) +
                   drives(in_doll({"glasses_back", "glasses_front"}), 1),
               glasses_option, glasses_clear});
  t.push_back(item_panel("hat_options", 14, 3, "hat"));
  t.push_back(item_panel("bow_options", 15, 3, "ribbon"));
  t.push_back(item_panel("mask_options", 16, 3, "masks"));
  t.push_back(item_panel("wings_options", 17, 3, "wings"));
  t.push_back(item_panel("bag_options", 18, 3, "bag"));
  // The forehead gem may have fewer frames than its style number: the frame rules show its last.
  t.push_back({"gem_options", 19, 2, 6, Paging::kStep,
               item_drives("gem", 5) + item_drives("gem_nose", 1) + item_drives("gem_forehead", 1),
               gem_option, standard_clear({"gem", "gem_nose", "gem_forehead"})});
  t.push_back(item_panel("weapon_options", 20, 6, "weapon"));
  t.push_back({"bg_options", 21, 4, kPictures + kTintableStyles, Paging::kStep,
               std::vector<Drive>{{kPictureBg, kPictures}, {kTintableBg, 1}} +
                   drives(kTintableLayers, kTintableStyles),
               bg_option, bg_clear});
  return t;
}

}  // namespace

const std::vector<PanelRow>& panel_table() {
  static const std::vector<PanelRow> table = make_table();
  return table;
}

}  // namespace styles
