// The figure's art as the rest of the game relies on it: every part and layer under its name,
// enough frames for every panel and for shuffle, a real and distinct drawing on every frame,
// the stacking that reads right, and a doll placed so that both zooms frame it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scene/catalog.h"
#include "scene/figure_parts.h"
#include "scene/manifest.h"
#include "tests/support/figure_table.h"
#include "tests/support/paths.h"
#ifdef DRESSUP_HAVE_RENDER
#include "render/svg_library.h"
#endif

namespace {

using testing_support::figure_table;
using testing_support::FigurePart;

class FigureArt : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    catalog_ = new scene::Catalog(scene::load_manifest(testing_support::assets_dir()));
  }
  static void TearDownTestSuite() {
    delete catalog_;
    catalog_ = nullptr;
  }

  static const scene::Catalog& cat() { return *catalog_; }

  static const scene::Placement* child(const scene::ClipClass& c, const std::string& name) {
    for (const auto& p : c.placements)
      if (p.name == name) return &p;
    return nullptr;
  }
  static const scene::ClipClass& cls(const std::string& name) {
    const auto* c = cat().find_class(name);
    if (!c) throw std::runtime_error("no class " + name);
    return *c;
  }
  static const scene::ClipClass& doll() { return cls(child(cls("scenario"), "doll")->clip_class); }
  static const scene::ClipClass& part_class(const std::string& part) {
    const auto* p = child(doll(), part);
    if (!p) throw std::runtime_error("no part " + part);
    return cls(p->clip_class);
  }
  // The classes whose frames are a part's styles: its layers, or the part itself.
  static std::vector<std::pair<std::string, const scene::ClipClass*>> style_classes(const FigurePart& row) {
    std::vector<std::pair<std::string, const scene::ClipClass*>> out;
    if (row.layers.empty()) {
      out.emplace_back(row.part, &part_class(row.part));
      return out;
    }
    for (const auto& l : row.layers) out.emplace_back(l, &cls(child(part_class(row.part), l)->clip_class));
    return out;
  }
  // The drawings placed on one frame of a class.
  static std::vector<std::string> drawings_on(const scene::ClipClass& c, int frame) {
    std::vector<std::string> ids;
    for (const auto& p : c.placements)
      if (!p.drawing.empty() && p.covers(frame)) ids.push_back(p.drawing);
    return ids;
  }
  static std::string svg_of(const std::string& id) {
    const auto* d = cat().find_drawing(id);
    if (!d) return {};
    static std::map<std::string, std::map<std::string, std::string>> files;
    auto& f = files[d->file];
    if (f.empty()) {
      std::ifstream in(testing_support::assets_dir() / d->file);
      std::string line;
      const std::string open = "<g id=\"", close = "</g>";
      while (std::getline(in, line)) {
        if (line.rfind(open, 0) != 0 || line.size() < open.size() + close.size()) continue;
        const auto q = line.find("\">", open.size());
        if (q == std::string::npos) continue;
        f[line.substr(open.size(), q - open.size())] = line.substr(q + 2, line.size() - q - 2 - close.size());
      }
    }
    auto it = f.find(id);
    return it == f.end() ? std::string() : it->second;
  }

  // The text with every id and every reference to one left empty.
  static std::string without_ids(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
      bool cut = false;
      for (const char* lead : {"id=\"", "url(#"}) {
        const std::string l(lead);
        if (s.compare(i, l.size(), l) == 0) {
          out += l;
          i += l.size();
          while (i < s.size() && s[i] != '"' && s[i] != ')') ++i;
          cut = true;
          break;
        }
      }
      if (!cut) out += s[i++];
    }
    return out;
  }

  static scene::Catalog* catalog_;
};

scene::Catalog* FigureArt::catalog_ = nullptr;

TEST_F(FigureArt, EveryPartHasItsLayersWithOneFrameCountCoveringItsStyles) {
  std::set<std::string> named;
  for (const auto& p : doll().placements)
    if (!p.name.empty()) named.insert(p.name);
  EXPECT_EQ(named.size(), figure_table().size()) << "the doll's named children are exactly its parts";
  for (const auto& row : figure_table()) {
    SCOPED_TRACE(row.part);
    ASSERT_NE(child(doll(), row.part), nullptr);
    const auto layers = style_classes(row);
    const int n = layers.front().second->frame_count;
    EXPECT_GE(n, row.frames);
    for (const auto& [layer, c] : layers) {
      SCOPED_TRACE(layer);
      EXPECT_EQ(c->frame_count, n) << "every layer of a part has the same frame count";
      for (int k = 1; k <= c->frame_count; ++k) {
        const auto ids = drawings_on(*c, k);
        ASSERT_EQ(ids.size(), 1u) << "frame " << k;
        EXPECT_FALSE(svg_of(ids[0]).empty()) << "frame " << k << " draws nothing: " << ids[0];
      }
    }
  }
}

TEST_F(FigureArt, TheTintableLayersAllExistAndTheTwoColourItemsHaveTheirThree) {
  for (auto path : scene::kTintableLayers) {
    std::string p(path);
    ASSERT_EQ(p.rfind("scenario.", 0), 0u);
    p = p.substr(9);
    const scene::ClipClass* c = &cls("scenario");
    std::stringstream ss(p);
    std::string name;
    while (std::getline(ss, name, '.')) {
      const auto* pl = child(*c, name);
      ASSERT_NE(pl, nullptr) << path;
      c = &cls(pl->clip_class);
    }
  }
  for (auto item : scene::kTwoColourItems)
    for (auto suffix : scene::kItemLayerSuffixes)
      EXPECT_NE(child(part_class(std::string(item)), std::string(item) + std::string(suffix)), nullptr)
          << item << suffix;
}

TEST_F(FigureArt, NoTwoStylesOfAPartDrawTheSame) {
  for (const auto& row : figure_table()) {
    if (row.part == "bangs") continue;  // a hairstyle is the back hair and the bangs together
    std::vector<std::pair<std::string, const scene::ClipClass*>> layers = style_classes(row);
    if (row.part == "hairs")
      for (const auto& l : style_classes(figure_table()[1])) layers.push_back(l);
    std::map<std::string, int> seen;
    for (int k = 1; k <= layers.front().second->frame_count; ++k) {
      std::string style;
      // Ids are made from the drawing's own id; take them out to compare the shapes alone.
      for (const auto& [layer, c] : layers) style += without_ids(svg_of(drawings_on(*c, k).at(0))) + "|";
      auto [it, fresh] = seen.emplace(style, k);
      EXPECT_TRUE(fresh) << row.part << " styles " << it->second << " and " << k << " draw the same";
    }
  }
}

// The bangs come in fewer kinds than there are hairstyles, so the back hair alone must tell
// every hairstyle apart: two styles that shared it would differ only at the brow.
TEST_F(FigureArt, EveryHairstyleHasABackHairOfItsOwn) {
  const scene::ClipClass* back = nullptr;
  for (const auto& [layer, c] : style_classes(figure_table()[0]))
    if (layer == "hair_color") back = c;
  ASSERT_NE(back, nullptr);
  std::map<std::string, int> seen;
  for (int k = 1; k <= back->frame_count; ++k) {
    auto [it, fresh] = seen.emplace(without_ids(svg_of(drawings_on(*back, k).at(0))), k);
    EXPECT_TRUE(fresh) << "hairstyles " << it->second << " and " << k << " share their back hair";
  }
}

// The eyes differ in shape, but a player picks them by colour as much: two irises of one hue
// (two pinks, two blues) read as one style at a glance. Distances are in CIELAB, where about 25
// is the gap between plainly different colours.
TEST_F(FigureArt, EveryEyeStyleHasAnIrisColourOfItsOwn) {
  const auto lab = [](const std::string& hex) {
    std::array<double, 3> lin{};
    for (int i = 0; i < 3; ++i) {
      const double c = std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
      lin[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    const double x = (0.4124 * lin[0] + 0.3576 * lin[1] + 0.1805 * lin[2]) / 0.95047;
    const double y = 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2];
    const double z = (0.0193 * lin[0] + 0.1192 * lin[1] + 0.9505 * lin[2]) / 1.08883;
    const auto f = [](double v) { return v > 0.008856 ? std::cbrt(v) : 7.787 * v + 16.0 / 116.0; };
    return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
  };
  const auto& iris = cls(child(part_class("eyes"), "eyes_color")->clip_class);
  std::vector<std::array<double, 3>> colours;
  for (int k = 1; k <= iris.frame_count; ++k) {
    const std::string svg = svg_of(drawings_on(iris, k).at(0));
    const auto at = svg.find("fill=\"#");
    ASSERT_NE(at, std::string::npos) << "eye style " << k << " has no iris colour";
    colours.push_back(lab(svg.substr(at + 6, 7)));
  }
  for (size_t i = 0; i < colours.size(); ++i)
    for (size_t j = i + 1; j < colours.size(); ++j) {
      double d = 0;
      for (int c = 0; c < 3; ++c) d += (colours[i][c] - colours[j][c]) * (colours[i][c] - colours[j][c]);
      EXPECT_GT(std::sqrt(d), 25.0) << "eye styles " << i + 1 << " and " << j + 1 << " share a colour";
    }
}

TEST_F(FigureArt, StackingReadsRight) {
  std::map<std::string, size_t> at;
  const auto& items = doll().placements;
  for (size_t i = 0; i < items.size(); ++i) at[items[i].name] = i;
  const std::vector<std::pair<std::string, std::string>> below = {
      {"wings", "body"},         {"hairs", "body"},          {"hairs", "head"},
      {"gloves_back", "body"},   {"body", "gloves_front"},   {"body", "tops"},
      {"head", "bangs"},         {"eyes", "bangs"},          {"eyebrows", "bangs"},
      {"glasses_back", "bangs"}, {"bangs", "glasses_front"}, {"bangs", "hat"},
      {"bra", "tops"},           {"panties", "bottoms"},     {"socks", "shoes"},
      {"bottoms", "skirt"},      {"weapon", "gloves_front"},
  };
  for (const auto& [lo, hi] : below) EXPECT_LT(at.at(lo), at.at(hi)) << lo << " must stand below " << hi;
}

TEST_F(FigureArt, TheStageHoldsBothBackgroundsAndALogoThatStopsByItself) {
  const auto& scen = cls("scenario");
  ASSERT_NE(child(scen, "bg01"), nullptr);
  ASSERT_NE(child(scen, "bg02"), nullptr);
  EXPECT_EQ(cls(child(scen, "bg01")->clip_class).frame_count, 9);
  const auto& bg02 = cls(child(scen, "bg02")->clip_class);
  for (const char* l : {"bg02_color", "bg02_shades"}) {
    ASSERT_NE(child(bg02, l), nullptr) << l;
    EXPECT_EQ(cls(child(bg02, l)->clip_class).frame_count, 3) << l;
  }
  // Exactly one background shows on the first frame of the stage.
  EXPECT_NE(child(scen, "bg01")->visible, child(scen, "bg02")->visible);
  const auto& logo = cls(child(scen, "plumvex_logo")->clip_class);
  EXPECT_TRUE(logo.autoplay);
  EXPECT_TRUE(logo.stop_at_end);
  EXPECT_GT(logo.frame_count, 1);
  EXPECT_FALSE(drawings_on(logo, 1).empty()) << "frame 1 is the logo the saved picture shows";
}

#ifdef DRESSUP_HAVE_RENDER
TEST_F(FigureArt, FullBodyFitsTheStageAndHalfBodyFillsItWithHeadAndChest) {
  render::SvgLibrary svg(testing_support::assets_dir());
  const auto* dp = child(cls("scenario"), "doll");
  auto ink = [&](const std::string& part, const std::string& layer) {
    const auto& c = cls(child(part_class(part), layer)->clip_class);
    const auto id = drawings_on(c, 1).at(0);
    return svg.ink(cat().find_drawing(id)->file, id);
  };
  const auto body = ink("body", "body_color");
  const auto head = ink("head", "head_color");
  auto on_stage = [&](double v, double scale, double origin) { return origin + v * scale; };
  // Zoom 1: the whole figure, head to soles, inside the 540x540 stage.
  for (const auto& b : {body, head}) {
    EXPECT_GE(on_stage(b.x, 1, dp->pose.x), 0);
    EXPECT_LE(on_stage(b.x + b.w, 1, dp->pose.x), 540);
    EXPECT_GE(on_stage(b.y, 1, dp->pose.y), 0);
    EXPECT_LE(on_stage(b.y + b.h, 1, dp->pose.y), 540);
  }
  // Zoom 2: the head whole on the stage, and the body running on past the stage's foot.
  EXPECT_GE(on_stage(head.y, 2, dp->pose.y), 0);
  EXPECT_GE(on_stage(head.x, 2, dp->pose.x), 0);
  EXPECT_LE(on_stage(head.x + head.w, 2, dp->pose.x), 540);
  EXPECT_LT(on_stage(head.y, 2, dp->pose.y), 130) << "the head starts near the top";
  EXPECT_GT(on_stage(body.y + body.h, 2, dp->pose.y), 540);
  EXPECT_GT(head.w * 2, 540 * 0.4) << "the face fills the stage at zoom 2";
  // Whatever stands on the head, hats, buns and bows alike, keeps its top inside the stage at
  // zoom 2, and the widest hat its brims (long hair may run on past the sides).
  for (const char* part : {"hat", "hairs", "bangs", "ribbon", "gem"})
    for (const auto& [layer, c] :
         style_classes(*std::find_if(figure_table().begin(), figure_table().end(),
                                     [&](const FigurePart& r) { return r.part == part; })))
      for (int k = 1; k <= c->frame_count; ++k) {
        const auto id = drawings_on(*c, k).at(0);
        const auto b = svg.ink(cat().find_drawing(id)->file, id);
        if (b.w * b.h <= 0) continue;
        EXPECT_GE(on_stage(b.y, 2, dp->pose.y), 0) << layer << " style " << k << " loses its top at zoom 2";
        if (std::string(part) != "hat") continue;
        EXPECT_GE(on_stage(b.x, 2, dp->pose.x), 0) << layer << " style " << k;
        EXPECT_LE(on_stage(b.x + b.w, 2, dp->pose.x), 540) << layer << " style " << k;
      }
  // The full-body view stands the soles on the floor, near the stage's foot.
  EXPECT_GT(on_stage(body.y + body.h, 1, dp->pose.y), 500);
}

// Gloves are told apart by their outline first: two styles of one cut that differ only in
// colour and trim read as one glove in the option row. Compares the pixels they cover: the two
// long gloves, which differ most in height, overlap by about three quarters.
TEST_F(FigureArt, NoTwoGloveStylesShareTheirOutline) {
  render::SvgLibrary svg(testing_support::assets_dir());
  const auto& glove = cls(child(part_class("gloves_front"), "gloves_front_color01")->clip_class);
  std::vector<std::set<std::pair<int, int>>> covered;
  for (int k = 1; k <= glove.frame_count; ++k) {
    const auto id = drawings_on(glove, k).at(0);
    const auto r = svg.rasterize(cat().find_drawing(id)->file, id, 1, 1, 0, 0);
    ASSERT_NE(r.surface, nullptr) << "glove style " << k << " draws nothing";
    const unsigned char* px = cairo_image_surface_get_data(r.surface);
    const int w = cairo_image_surface_get_width(r.surface), h = cairo_image_surface_get_height(r.surface);
    const int stride = cairo_image_surface_get_stride(r.surface);
    std::set<std::pair<int, int>> mask;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (reinterpret_cast<const uint32_t*>(px + y * stride)[x] >> 24 > 128)
          mask.emplace(r.left + x, r.top + y);
    cairo_surface_destroy(r.surface);
    covered.push_back(std::move(mask));
  }
  for (size_t i = 0; i < covered.size(); ++i)
    for (size_t j = i + 1; j < covered.size(); ++j) {
      size_t both = 0;
      for (const auto& p : covered[i]) both += covered[j].count(p);
      const double overlap = double(both) / double(covered[i].size() + covered[j].size() - both);
      EXPECT_LT(overlap, 0.76) << "glove styles " << i + 1 << " and " << j + 1 << " share their outline";
    }
}

TEST_F(FigureArt, EveryFrameOfEveryLayerHasInkAndStaysOnTheStageInTheFullBodyView) {
  render::SvgLibrary svg(testing_support::assets_dir());
  const auto* dp = child(cls("scenario"), "doll");
  for (const auto& row : figure_table()) {
    for (const auto& [layer, c] : style_classes(row)) {
      for (int k = 1; k <= c->frame_count; ++k) {
        const auto id = drawings_on(*c, k).at(0);
        const auto b = svg.ink(cat().find_drawing(id)->file, id);
        EXPECT_GT(b.w * b.h, 0) << layer << " frame " << k << " has no ink";
        if (b.w * b.h <= 0) continue;
        EXPECT_TRUE(dp->pose.x + b.x >= 0 && dp->pose.x + b.x + b.w <= 540 && dp->pose.y + b.y >= 0 &&
                    dp->pose.y + b.y + b.h <= 540)
            << layer << " frame " << k << " reaches past the stage at zoom 1: " << b.x << "," << b.y << " "
            << b.w << "x" << b.h;
      }
    }
  }
}
#endif

}  // namespace
