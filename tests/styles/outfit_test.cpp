// What the options and clear buttons of the panels put on the figure and the stage.
#include <algorithm>
#include <utility>

#include "tests/styles/stage.h"

namespace styles_test {
namespace {

using Paths = std::vector<std::string>;
using Outfit = Stage;
using styles_test::operator+;

// Gives every path the same frame, so a table row can state one frame for a whole item: on(kBrows,
// 5) yields two pairs, each with 5. Lists that need different frames are joined with the operator+
// below.
std::vector<std::pair<std::string, int>> on(const Paths& paths, int frame) {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& p : paths) out.emplace_back(p, frame);
  return out;
}

// Joins two frame lists, a first. An operator+ declared here hides the one of the enclosing
// namespace, and lookup through the argument types reaches only std, so the using-declaration
// above is what keeps path lists addable in these tests.
std::vector<std::pair<std::string, int>> operator+(std::vector<std::pair<std::string, int>> a,
                                                   const std::vector<std::pair<std::string, int>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One hair option moves all eight layers together, bangs and hairs alike, so the option and clear
// tests both check the full list.
const Paths kHair = doll({"bangs.bang_color", "bangs.bang_hl", "bangs.bang_shades", "bangs.bang_stripes",
                          "hairs.hair_color", "hairs.hair_hl", "hairs.hair_shades", "hairs.hair_stripes"});
const Paths kEyes = doll({"eyes.eyes_color", "eyes.eyes_white", "eyes.eyes_shades"});
const Paths kBrows = doll({"eyebrows.eyebrows_color", "eyebrows.eyebrows_shades"});
const Paths kHighlights = doll({"hairs.hair_hl", "bangs.bang_hl"});
const Paths kStripes = doll({"hairs.hair_stripes", "bangs.bang_stripes"});

// The layers of an item that a clear must untint. It drops the last entry of item(), so it depends
// on the shading suffix coming last: for "hat" the two colour layers remain.
Paths colours(const std::string& part) {
  Paths p = item(part);
  p.pop_back();
  return p;
}

TEST_F(Outfit, OptionKShowsStyleKOnEveryLayerOfItsPart) {
  struct Case {
    const char* panel;
    // Every layer that must end on frame k. For the hair it differs from `shown`, because the
    // option is held to showing the two parts, while the highlight and stripe layers inside them
    // may stay hidden.
    Paths layers;
    Paths shown;  // hidden before each press, shown by it
  };
  const Case cases[] = {
      {"bang_options", kHair, doll({"bangs", "hairs"})},
      {"eyes_options", kEyes, doll({"eyes"})},
      {"eyebrows_options", kBrows, kBrows},
      {"lips_options", doll({"lips"}), doll({"lips"})},
      {"tops_options", item("tops"), item("tops")},
      {"bottoms_options", item("bottoms"), item("bottoms")},
      {"dress_options", item("skirt"), item("skirt")},
      {"shoes_options", item("shoes"), item("shoes")},
      {"socks_options", item("socks"), item("socks")},
      {"gloves_options", item("gloves_front") + item("gloves_back"),
       item("gloves_front") + item("gloves_back")},
      {"hat_options", item("hat"), item("hat")},
      {"bow_options", item("ribbon"), item("ribbon")},
      {"mask_options", item("masks"), item("masks")},
      {"wings_options", item("wings"), item("wings")},
      {"bag_options", item("bag"), item("bag")},
      {"weapon_options", item("weapon"), item("weapon")},
  };
  for (const auto& c : cases) {
    open(c.panel);
    // Counts down so that the wanted frame differs from the one the press before left; parts that
    // start on frame 1 would otherwise pass option 1 without any change. Going down a page takes
    // the forward arrows round the ring: from page 11 to page 10 of the tops is ten presses.
    for (int k = open_->options; k >= 1; --k) {
      for (const auto& p : c.shown) at(p).set_visible(false);
      option(k);
      for (const auto& p : c.layers)
        EXPECT_EQ(at(p).current_frame(), k) << c.panel << " option " << k << ": " << p;
      for (const auto& p : c.shown) EXPECT_TRUE(at(p).visible()) << c.panel << " option " << k << ": " << p;
    }
  }
}

TEST_F(Outfit, NoOptionSetsOrClearsATint) {
  tint_everything();
  for (const auto& c : kCategories)
    if (c.options > 0) {
      open(c);
      // The last option, then the first, so the style really changes in between. A panel without
      // options, like the skin tone, is skipped above.
      for (int k : {c.options, 1}) option(k);
    }
  for (auto layer : scene::kTintableLayers) EXPECT_TRUE(tinted(std::string(layer))) << layer;
  EXPECT_EQ(at("scenario.doll.tops.tops_color01").color().tint(), kTint) << "the same tint on the new style";
}

// Each clear: what it untints (of every layer that takes a tint), shows, hides and puts on which
// frame, after the options and the looks it is pressed on. Every layer that takes a tint is
// tinted first; the clear must take off exactly the tints listed.
TEST_F(Outfit, EachClearRestoresItsOwnAndLeavesTheRest) {
  using Frames = std::vector<std::pair<std::string, int>>;
  // An empty list means no check for `shown`, `hidden` and `frames`, but for `untinted` it is a
  // claim of its own: the rows of the brows and lips leave it empty, so every tint must survive
  // their clear. Rows name just the fields they need and the rest start empty.
  struct Case {
    const char* panel;
    std::vector<int> options;
    Paths hidden_first, shown_first;
    Frames frames_first;
    Paths untinted, shown, hidden;
    Frames frames;
  };
  const Paths underwear = doll({"bra", "panties"});
  const Paths gems = item("gem") + item("gem_nose") + item("gem_forehead");
  const Paths gloves = item("gloves_front") + item("gloves_back");
  // For accessories with three styles and no side effects on other parts: style 3 is put on, and
  // the clear must hide all three layers, return them to frame 1 and untint the two colour layers.
  auto item_case = [](const char* panel, const char* part) {
    return Case{.panel = panel,
                .options = {3},
                .untinted = colours(part),
                .hidden = item(part),
                .frames = on(item(part), 1)};
  };
  // Frames that equal the ones set beforehand guard what a clear must leave alone: the hair clear
  // untints the brows but keeps them on frame 5, the gloves stay on 4, the front glasses on 2 and
  // the hidden picture on 7. The shoes and socks rows hide the underwear first, so a clear that
  // showed it would fail.
  const std::vector<Case> cases = {
      {.panel = "bang_options",
       .options = {5},
       .hidden_first = kStripes,
       .shown_first = kHighlights,
       .frames_first = on(kBrows, 5),
       .untinted = doll({"hairs.hair_color", "bangs.bang_color", "eyebrows.eyebrows_color"}),
       .shown = kHighlights,
       .hidden = kStripes,
       .frames = on(kHair, 1) + on(kBrows, 5)},
      {.panel = "hair_hl_options",
       .shown_first = kHighlights + kStripes,
       .frames_first = on(kHair, 4),
       .untinted = kHighlights + kStripes,
       .hidden = kHighlights + kStripes,
       .frames = on(kHair, 4)},
      {.panel = "eyes_options",
       .options = {5},
       .hidden_first = doll({"eyes.eyes_white"}),
       .untinted = doll({"eyes.eyes_color"}),
       .shown = kEyes,
       .frames = on(kEyes, 1)},
      {.panel = "eyebrows_options", .options = {5}, .shown = kBrows, .frames = on(kBrows, 1)},
      {.panel = "lips_options",
       .options = {5},
       .hidden_first = doll({"lips"}),
       .shown = doll({"lips"}),
       .frames = on(doll({"lips"}), 1)},
      {.panel = "skintone_options",
       .frames_first = on(kEyes, 2),
       .untinted = doll({"body.body_color", "head.head_color"}),
       .frames = on(kEyes, 2)},
      {.panel = "tops_options",
       .options = {5},
       .untinted = colours("tops"),
       .shown = doll({"bra"}),
       .hidden = item("tops"),
       .frames = on(item("tops"), 1)},
      {.panel = "bottoms_options",
       .options = {3},
       .hidden_first = doll({"panties"}),
       .untinted = colours("bottoms"),
       .shown = doll({"panties"}),
       .hidden = item("bottoms"),
       .frames = on(item("bottoms"), 1)},
      {.panel = "dress_options",
       .options = {2},
       .untinted = colours("skirt"),
       .shown = doll({"panties"}),
       .hidden = item("skirt"),
       .frames = on(item("skirt"), 1)},
      {.panel = "shoes_options",
       .options = {4},
       .hidden_first = underwear,
       .untinted = colours("shoes"),
       .hidden = item("shoes") + underwear,
       .frames = on(item("shoes"), 1)},
      {.panel = "socks_options",
       .options = {2},
       .hidden_first = underwear,
       .untinted = colours("socks"),
       .hidden = item("socks") + underwear,
       .frames = on(item("socks"), 1)},
      {.panel = "gloves_options",
       .options = {4},
       .untinted = colours("gloves_back") + colours("gloves_front"),
       .hidden = gloves,
       .frames = on(gloves, 4)},
      {.panel = "glasses_options",
       .options = {3},
       .untinted = colours("glasses_front") + colours("glasses_back"),
       .shown = item("glasses_front"),
       .hidden = doll({"glasses_front", "glasses_back"}) + item("glasses_back"),
       .frames = on(item("glasses_front"), 2) + on(item("glasses_back"), 1)},
      item_case("hat_options", "hat"),
      item_case("bow_options", "ribbon"),
      item_case("mask_options", "masks"),
      item_case("wings_options", "wings"),
      item_case("bag_options", "bag"),
      {.panel = "gem_options",
       .options = {5, 3, 6},
       .untinted = colours("gem") + colours("gem_nose") + colours("gem_forehead"),
       .hidden = gems,
       .frames = on(gems, 1)},
      {.panel = "weapon_options",
       .options = {5},
       .untinted = colours("weapon"),
       .hidden = item("weapon"),
       .frames = on(item("weapon"), 1)},
      {.panel = "bg_options",
       .options = {7},
       .untinted = {"scenario.bg02.bg02_color"},
       .shown = {"scenario.bg02"},
       .hidden = {"scenario.bg01"},
       .frames = {{"scenario.bg01", 7}, {"scenario.bg02.bg02_color", 1}, {"scenario.bg02.bg02_shades", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.panel);
    open(c.panel);
    for (int k : c.options) option(k);
    // The looks are set by hand after the options, so no option can overwrite them before the
    // clear.
    for (const auto& p : c.hidden_first) at(p).set_visible(false);
    for (const auto& p : c.shown_first) at(p).set_visible(true);
    for (const auto& [p, f] : c.frames_first) at(p).show_frame(f);
    tint_everything();
    // Noted just before the press, since the clear must move neither the colour menu nor the
    // panel's page.
    const int colour_frame = at("all_colors_menu").current_frame();
    const int page = panel().current_frame();
    clear();
    // Checks both directions on every layer: a listed tint must be gone and an unlisted one must
    // still be there. For the weapon, its two colour layers lose theirs and the others keep it.
    for (auto layer : scene::kTintableLayers) {
      const std::string l(layer);
      const bool cleared = std::find(c.untinted.begin(), c.untinted.end(), l) != c.untinted.end();
      EXPECT_EQ(tinted(l), !cleared) << l;
    }
    EXPECT_TRUE(tinted(scene::item_layer_path("tops", "_shades")))
        << "a shading layer's tint is never touched";
    for (const auto& p : c.shown) EXPECT_TRUE(at(p).visible()) << p;
    for (const auto& p : c.hidden) EXPECT_FALSE(at(p).visible()) << p;
    for (const auto& [p, f] : c.frames) EXPECT_EQ(at(p).current_frame(), f) << p;
    EXPECT_EQ(at("all_colors_menu").current_frame(), colour_frame);
    EXPECT_EQ(panel().current_frame(), page);
  }
}

}  // namespace
}  // namespace styles_test
