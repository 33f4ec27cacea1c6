/*
 * Presses the shuffle button with scripted random numbers and checks the frame and visibility of
 * the figure's layers. Each leader layer takes one draw, in a fixed order, and its followers are
 * put on the same frame. Skirt, gloves, ribbon and glasses take no draw: the skirt comes off, and
 * the others are switched on at the style they already had. Tints, backgrounds and zoom must
 * survive the press. The expected frames come from the edges table, which tests the rounding just
 * beside each point where the result changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "scene/figure_parts.h"
#include "tests/buttons/figure_stage.h"
#include "tests/buttons/snapshot.h"

namespace {

using buttons_test::differences;
using buttons_test::FigureStage;
using buttons_test::kPartFrames;
using buttons_test::snapshot;

constexpr const char* kShuffle = "shuffle_btn_mc.shuffle_btn";
constexpr const char* kReset = "reset_bt_mc.reset_btn";

// One random draw and the layers it decides. The followers must show the leader's frame, or
// colour, highlight and shading would come from different styles.
struct Leader {
  std::string part;  // whose frame count the draw scales by
  std::string layer;
  std::vector<std::string> followers;
};

// The order of this list is the order of the draws, so an entry moved here without the same move
// in the shuffle breaks the test. Hair has no entry of its own because it follows the bangs. With
// the twelve items below there are sixteen leaders.
std::vector<Leader> leaders() {
  std::vector<Leader> l = {
      {"bangs",
       "bangs.bang_color",
       {"bangs.bang_hl", "bangs.bang_stripes", "bangs.bang_shades", "hairs.hair_color", "hairs.hair_hl",
        "hairs.hair_stripes", "hairs.hair_shades"}},
      {"eyes", "eyes.eyes_color", {"eyes.eyes_white", "eyes.eyes_shades"}},
      {"eyebrows", "eyebrows.eyebrows_color", {"eyebrows.eyebrows_shades"}},
      {"lips", "lips", {}},
  };
  for (const char* p : {"tops", "bottoms", "shoes", "socks", "hat", "bag", "masks", "gem", "gem_nose",
                        "gem_forehead", "wings", "weapon"}) {
    // A std::string is needed to join the path with +. For tops the leader becomes
    // tops.tops_color01, followed by tops.tops_color02 and tops.tops_shades.
    const std::string part = p;
    l.push_back({part,
                 part + "." + part + "_color01",
                 {part + "." + part + "_color02", part + "." + part + "_shades"}});
  }
  return l;
}

// A draw for a leader of n frames, and the frame it must give. Just off each edge of the
// rounding, so that an off-by-one or a plain floor shows.
struct Edge {
  const char* name;
  // Both functions take the part's frame count n; this one gives the draw, which has to stay below
  // 1.
  std::function<double(int)> r;
  // The expected rule is r * n rounded to the nearest whole number, halves up, and never less than
  // 1. With n = 4, a draw of 0.375 gives 1.5 and so frame 2, one just below it gives frame 1, and
  // one just above 0.875 gives frame 4.
  std::function<int(int)> frame;
};

const std::vector<Edge>& edges() {
  // Far larger than the rounding error of a double, yet too small to reach a neighbouring edge.
  // Taking the smaller of a draw and 1 - e matters for n = 1, where one and a half steps would be
  // a draw of 1.5.
  constexpr double e = 1e-9;
  static const std::vector<Edge> k = {
      {"zero", [](int) { return 0.0; }, [](int) { return 1; }},
      {"below half a step", [](int n) { return 0.5 / n - e; }, [](int) { return 1; }},
      {"half a step rounds up to 1", [](int n) { return 0.5 / n + e; }, [](int) { return 1; }},
      {"below one and a half steps", [](int n) { return std::min(1.5 / n - e, 1 - e); },
       [](int) { return 1; }},
      // Exact where n is a power of two: the half goes up.
      {"one and a half steps", [](int n) { return std::min(1.5 / n, 1 - e); },
       [](int n) { return n == 1 ? 1 : ((1.5 / n) * n >= 1.5 ? 2 : 1); }},
      {"above one and a half steps", [](int n) { return std::min(1.5 / n + e, 1 - e); },
       [](int n) { return std::min(2, n); }},
      {"just below the last half step", [](int n) { return 1 - 0.5 / n - e; },
       [](int n) { return std::max(1, n - 1); }},
      {"the last half step", [](int n) { return 1 - 0.5 / n + e; }, [](int n) { return n; }},
      {"just below one", [](int) { return 1 - e; }, [](int n) { return n; }},
  };
  return k;
}

TEST(Shuffle, EachLeaderDrawsOnceInOrderAndItsFollowersStandOnItsFrame) {
  const auto ls = leaders();
  // Every edge for every leader, and one mixed press where leader i takes edge i: drawn out of
  // order, a leader would receive another leader's number and miss its frame.
  std::vector<std::vector<size_t>> presses;
  // One press per edge, with all leaders on the same edge; their draws still differ where their
  // frame counts differ.
  for (size_t e = 0; e < edges().size(); ++e) presses.push_back(std::vector<size_t>(ls.size(), e));
  std::vector<size_t> mixed;
  // With nine edges this gives 1, 4, 7, 1, 4, 7 and so on, so two leaders next to each other in
  // the order never share an edge.
  for (size_t i = 0; i < ls.size(); ++i) mixed.push_back((i * 3 + 1) % edges().size());
  presses.push_back(mixed);

  for (const auto& press : presses) {
    // A new scene for each press, so a frame left over from the previous press cannot pass for a
    // result of this one.
    FigureStage s;
    // The numbers are then queued in leader order, each scaled to the frame count of the leader
    // that should receive it.
    s.platform().random.sequence.clear();
    for (size_t i = 0; i < ls.size(); ++i)
      s.platform().random.sequence.push_back(edges()[press[i]].r(kPartFrames.at(ls[i].part)));
    s.press(kShuffle);
    // Sixteen draws in all. An extra draw for a follower or an undrawn part would shift the
    // numbers of the leaders after it.
    EXPECT_EQ(s.platform().random.drawn, ls.size()) << "one draw per leader";
    for (size_t i = 0; i < ls.size(); ++i) {
      const int n = kPartFrames.at(ls[i].part);
      const Edge& edge = edges()[press[i]];
      const int frame = s.doll(ls[i].layer).current_frame();
      EXPECT_EQ(frame, edge.frame(n)) << ls[i].layer << " of " << n << " frames, " << edge.name;
      // Compared with the frame the leader really shows, so a wrong draw and a follower out of
      // step are reported separately.
      for (const auto& f : ls[i].followers) EXPECT_EQ(s.doll(f).current_frame(), frame) << f;
    }
  }
}

TEST(Shuffle, RightAfterStartDressesTheFigure) {
  FigureStage s;
  s.platform().random.sequence = {0.7};
  s.press(kShuffle);
  EXPECT_FALSE(s.doll("bra").visible());
  EXPECT_TRUE(s.doll("panties").visible());
  for (const char* layer :
       {"hairs.hair_color", "hairs.hair_hl", "hairs.hair_stripes", "hairs.hair_shades", "bangs.bang_color",
        "bangs.bang_hl", "bangs.bang_stripes", "bangs.bang_shades", "eyes.eyes_color", "eyes.eyes_white",
        "eyes.eyes_shades", "eyebrows.eyebrows_color", "eyebrows.eyebrows_shades", "lips"})
    EXPECT_TRUE(s.doll(layer).visible_in_tree()) << layer;
  for (auto part : scene::kTwoColourItems)
    for (auto suffix : scene::kItemLayerSuffixes) {
      const scene::Clip& layer = s.clip(scene::item_layer_path(part, suffix));
      // Matches both the front and the back pair. Their layers are switched on like the rest, but
      // their part clips stay hidden, so visible is true while visible_in_tree is false.
      const bool glasses = std::string_view(part).starts_with("glasses");
      EXPECT_EQ(layer.visible(), part != "skirt") << layer.path();
      EXPECT_EQ(layer.visible_in_tree(), part != "skirt" && !glasses)
          << layer.path() << ": no glasses were chosen";
    }
  for (const char* part : {"gloves_front", "gloves_back", "ribbon", "glasses_front"})
    for (auto suffix : scene::kItemLayerSuffixes)
      EXPECT_EQ(s.clip(scene::item_layer_path(part, suffix)).current_frame(), 1) << part << " is not drawn";
}

TEST(Shuffle, PutsGlovesRibbonAndGlassesOnAgainOnTheStylesTheyHadBeforeAReset) {
  FigureStage s;
  // Each part gets a frame other than 1, so that a shuffle which rewound them, or a reset which
  // did, would show.
  for (auto suffix : scene::kItemLayerSuffixes) {
    for (const char* part : {"gloves_front", "gloves_back"})
      s.clip(scene::item_layer_path(part, suffix)).show_frame(4);
    s.clip(scene::item_layer_path("ribbon", suffix)).show_frame(2);
    s.clip(scene::item_layer_path("glasses_front", suffix)).show_frame(3);
    s.clip(scene::item_layer_path("glasses_front", suffix)).set_visible(true);
  }
  s.doll("glasses_front").set_visible(true);
  s.press(kReset);
  // Makes sure that the reset really took the glasses off, so the check after the shuffle proves
  // that they were put on again.
  ASSERT_FALSE(s.clip(scene::item_layer_path("glasses_front", "_color01")).visible_in_tree());
  s.press(kShuffle);
  for (auto suffix : scene::kItemLayerSuffixes) {
    for (auto [part, frame] :
         {std::pair{"gloves_front", 4}, {"gloves_back", 4}, {"ribbon", 2}, {"glasses_front", 3}}) {
      const scene::Clip& layer = s.clip(scene::item_layer_path(part, suffix));
      EXPECT_TRUE(layer.visible_in_tree()) << layer.path();
      EXPECT_EQ(layer.current_frame(), frame) << layer.path();
    }
    // The back pair's part clip was never shown, so its layers stay out of sight although the
    // shuffle switches them on.
    EXPECT_FALSE(s.clip(scene::item_layer_path("glasses_back", suffix)).visible_in_tree());
  }
}

TEST(Shuffle, TakesTheSkirtOffAndKeepsTintsBackgroundsAndZoom) {
  FigureStage s;
  for (auto suffix : scene::kItemLayerSuffixes)
    s.clip(scene::item_layer_path("skirt", suffix)).set_visible(true);
  // Hidden as under a skirt. Since the shuffle takes the skirt off, it has to show them again.
  s.doll("panties").set_visible(false);
  uint32_t rgb = 0x204060;
  for (auto layer : scene::kTintableLayers) {
    scene::ColorSettings c;
    c.alpha_mul = 0.75;
    // Steps all three channels by different amounts, so each layer has its own colour and one
    // copied from another layer would not match.
    c.set_tint(rgb += 0x030201);
    s.clip(layer).set_color(c);
  }
  s.clip("scenario.bg01").show_frame(7);
  s.clip("scenario.doll").set_scale(2, 2);
  std::map<std::string, scene::ColorSettings> tints;
  // Stored by value before the press, so the later comparison does not read the clip's changed
  // state on both sides.
  for (auto layer : scene::kTintableLayers) tints[std::string(layer)] = s.clip(layer).color();
  // Taken after bg01 was moved to frame 7, so a shuffle that rewound the background would differ
  // from it.
  const auto backgrounds = snapshot(s.clip("scenario.bg01"));
  const auto plain = snapshot(s.clip("scenario.bg02"));

  s.press(kShuffle);
  for (auto suffix : scene::kItemLayerSuffixes)
    EXPECT_FALSE(s.clip(scene::item_layer_path("skirt", suffix)).visible());
  EXPECT_TRUE(s.doll("panties").visible());
  for (auto layer : scene::kTintableLayers)
    EXPECT_EQ(s.clip(layer).color(), tints[std::string(layer)]) << layer;
  EXPECT_EQ(differences(snapshot(s.clip("scenario.bg01")), backgrounds), "");
  EXPECT_EQ(differences(snapshot(s.clip("scenario.bg02")), plain), "");
  EXPECT_EQ(s.clip("scenario.doll").pose().scale_x, 2);
}

}  // namespace
