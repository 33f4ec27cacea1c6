// The figure's art as the rest of the game relies on it: every part and layer under its name,
// enough frames for every panel and for shuffle, a real and distinct drawing on every frame,
// the stacking that reads right, and a doll placed so that both zooms frame it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "colors/color_tables.h"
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

// A hairstyle is known from behind as from the front: its back hair is its own, as its fringe
// is (NoTwoStylesOfAPartLookAlike); two styles that shared it would differ only at the brow.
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
      {"bottoms", "skirt"},      {"weapon", "gloves_front"}, {"skirt", "gloves_front"},
      {"tops", "gloves_front"},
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
// How far the line work of a dyed layer stands out from the dye, over one dye colour: the mean
// difference in luminance (0 to 255) that the untinted line drawing makes, over the pixels just
// inside the dyed layer's edge (the outline), or over all of its pixels.
struct LineWork {
  render::SvgLibrary& svg;
  const scene::Catalog& cat;
  static constexpr double kScale = 2;  // the half-body view, where lines are looked at

  struct Pixels {
    std::vector<uint32_t> px;
    int left = 0, top = 0, w = 0, h = 0;
    [[nodiscard]] uint32_t at(int x, int y) const {  // in screen pixels; 0 outside
      x -= left;
      y -= top;
      return x < 0 || y < 0 || x >= w || y >= h ? 0 : px[size_t(y) * w + x];
    }
  };
  Pixels raster(const std::string& id, double scale = kScale) {
    const auto r = svg.rasterize(cat.find_drawing(id)->file, id, scale, scale, 0, 0);
    Pixels p;
    if (!r.surface) return p;
    p.left = r.left, p.top = r.top;
    p.w = cairo_image_surface_get_width(r.surface), p.h = cairo_image_surface_get_height(r.surface);
    const int stride = cairo_image_surface_get_stride(r.surface);
    const unsigned char* data = cairo_image_surface_get_data(r.surface);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) p.px.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x]);
    cairo_surface_destroy(r.surface);
    return p;
  }
  static double luma(double r, double g, double b) { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }

  // The lowest contrast over any of the dyes, and the dye that gives it.
  // Rows from y0 to y1 only (screen pixels), where given.
  std::pair<double, uint32_t> contrast(const std::string& dyed, const std::string& lines,
                                       const std::vector<uint32_t>& dyes, bool edge_only, int y0 = INT_MIN,
                                       int y1 = INT_MAX) {
    const Pixels c = raster(dyed), l = raster(lines);
    const auto inside = [&](int x, int y) { return (c.at(x, y) >> 24) > 230; };
    const auto outside = [&](int x, int y) { return (c.at(x, y) >> 24) < 128; };
    std::vector<uint32_t> over;  // the line drawing's pixels over the chosen pixels of the dye
    for (int y = std::max(c.top, y0); y < std::min(c.top + c.h, y1); ++y)
      for (int x = c.left; x < c.left + c.w; ++x) {
        if (!inside(x, y)) continue;
        bool edge = !edge_only;
        for (int d = 1; d <= 5 && !edge; ++d)
          edge = outside(x - d, y) || outside(x + d, y) || outside(x, y - d) || outside(x, y + d);
        if (edge) over.push_back(l.at(x, y));
      }
    std::pair<double, uint32_t> worst{1e9, 0};
    for (uint32_t dye : dyes) {
      const double br = dye >> 16 & 255, bg = dye >> 8 & 255, bb = dye & 255;
      double sum = 0;
      for (uint32_t s : over) {
        const double a = (s >> 24) / 255.0;
        sum += std::abs(
            luma((s >> 16 & 255) + (1 - a) * br, (s >> 8 & 255) + (1 - a) * bg, (s & 255) + (1 - a) * bb) -
            luma(br, bg, bb));
      }
      const double mean = over.empty() ? 0 : sum / over.size();
      if (mean < worst.first) worst = {mean, dye};
    }
    return worst;
  }
};

// The outlines of the skin, the hair and the clothes stay visible whatever colour of their
// table they are dyed: a dark line alone vanishes over the darkest skin tones and black, a pale
// one over white. Measured over the band just inside each dyed layer's edge.
TEST_F(FigureArt, OutlinesReadOverEveryColourOfTheirTable) {
  render::SvgLibrary svg(testing_support::assets_dir());
  LineWork work{svg, cat()};
  struct Layer {
    std::string dyed, lines;
    const colors::ColorTableEntries* table;
  };
  std::vector<Layer> layers = {{"body_color_01", "body_lines", &colors::skin_colors},
                               {"head_color_01", "head_lines", &colors::skin_colors}};
  const auto style_of = [](const std::string& layer, int k) {
    char id[64];
    std::snprintf(id, sizeof id, "%s_%02d", layer.c_str(), k);
    return std::string(id);
  };
  for (int k = 1; k <= 27; ++k) {
    layers.push_back({style_of("hair_color", k), style_of("hair_shades", k), &colors::standard_colors});
    layers.push_back({style_of("bang_color", k), style_of("bang_shades", k), &colors::standard_colors});
  }
  for (int k = 1; k <= 33; k += 4)
    layers.push_back({style_of("tops_color01", k), style_of("tops_shades", k), &colors::standard_colors});
  for (const auto& l : layers) {
    const auto [c, dye] = work.contrast(l.dyed, l.lines, {l.table->begin(), l.table->end()}, true);
    EXPECT_GT(c, 12) << l.lines << " over #" << std::hex << dye << ": its outline is lost (" << c << ")";
  }
}

// A long lock keeps its outline all the way down, not only near the head where it starts: a
// plait whose line stopped at the shoulders read as a blob in black hair. Measured as above, a
// band of rows at a time, from the shoulders down, on every hairstyle that reaches so far.
TEST_F(FigureArt, LongHairIsOutlinedAllTheWayDown) {
  render::SvgLibrary svg(testing_support::assets_dir());
  LineWork work{svg, cat()};
  const std::vector<uint32_t> dyes(colors::standard_colors.begin(), colors::standard_colors.end());
  const auto& body = svg.ink(cat().find_drawing("body_color_01")->file, "body_color_01");
  const int shoulders = int(body.y * LineWork::kScale) + 20, band = 40;
  std::set<int> long_ones;
  for (int k = 1; k <= 27; ++k) {
    char dyed[32], lines[32];
    std::snprintf(dyed, sizeof dyed, "hair_color_%02d", k);
    std::snprintf(lines, sizeof lines, "hair_shades_%02d", k);
    const auto hair = work.raster(dyed);
    for (int y = shoulders; y + band <= hair.top + hair.h; y += band) {
      long_ones.insert(k);
      const auto [c, dye] = work.contrast(dyed, lines, dyes, true, y, y + band);
      EXPECT_GT(c, 12) << "hair " << k << " rows " << y << "-" << y + band << " over #" << std::hex << dye
                       << ": its outline is lost (" << c << ")";
    }
  }
  EXPECT_TRUE(long_ones.count(10) && long_ones.count(24)) << "the plaits no longer reach below the shoulders";
}

// The brows take the hair's colour over any skin tone, the skin's own included: they show over
// every skin tone in every hair colour (their mean distance in colour from the bare skin over
// the brow, 0 to 255), and the hair's dye shows over most of each brow rather than under its
// shading.
TEST_F(FigureArt, EveryBrowShowsInItsHairColourOverEverySkinTone) {
  render::SvgLibrary svg(testing_support::assets_dir());
  LineWork work{svg, cat()};
  const auto& brows = cls(child(part_class("eyebrows"), "eyebrows_color")->clip_class);
  const auto& shades = cls(child(part_class("eyebrows"), "eyebrows_shades")->clip_class);
  std::vector<uint32_t> skins(colors::skin_colors.begin(), colors::skin_colors.end());
  skins.push_back(0xF7D3BC);  // the skin the figure starts with
  std::vector<uint32_t> hairs(colors::standard_colors.begin(), colors::standard_colors.end());
  hairs.push_back(0x8B5A3C);  // the hair the figure starts with
  for (int k = 1; k <= brows.frame_count; ++k) {
    SCOPED_TRACE("eyebrows " + std::to_string(k));
    const auto dye = work.raster(drawings_on(brows, k).at(0));
    const auto lines = work.raster(drawings_on(shades, k).at(0));
    struct Px {
      double a;        // the brow's own cover
      uint32_t lines;  // the shading over it
    };
    std::vector<Px> brow;
    int bare = 0;  // pixels of the brow where its dye shows through its shading
    for (int y = dye.top; y < dye.top + dye.h; ++y)
      for (int x = dye.left; x < dye.left + dye.w; ++x) {
        const uint32_t c = dye.at(x, y);
        if ((c >> 24) < 128) continue;
        brow.push_back({(c >> 24) / 255.0, lines.at(x, y)});
        bare += (c >> 24) > 230 && (lines.at(x, y) >> 24) < 80;
      }
    ASSERT_FALSE(brow.empty());
    EXPECT_GT(double(bare) / brow.size(), 0.4) << "the shading hides the hair's colour";
    double worst = 1e9;
    uint32_t worst_skin = 0, worst_hair = 0;
    for (uint32_t skin : skins)
      for (uint32_t hair : hairs) {
        double sum = 0;
        for (const auto& p : brow) {
          const double la = (p.lines >> 24) / 255.0;
          double d2 = 0;
          for (int sh = 0; sh <= 16; sh += 8) {
            const double under = (hair >> sh & 255) * p.a + (skin >> sh & 255) * (1 - p.a);
            const double seen = (p.lines >> sh & 255) + (1 - la) * under;  // premultiplied shading
            d2 += (seen - (skin >> sh & 255)) * (seen - (skin >> sh & 255));
          }
          sum += std::sqrt(d2 / 3);
        }
        const double mean = sum / brow.size();
        if (mean < worst) worst = mean, worst_skin = skin, worst_hair = hair;
      }
    EXPECT_GT(worst, 18) << "vanishes in hair #" << std::hex << worst_hair << " over skin #" << worst_skin
                         << " (" << worst << ")";
  }
}

// The brows stand under the bangs, so each fringe keeps clear of them: every brow shows whole
// under every hairstyle, measured by the brow's pixels that the fringe's hair or outline covers.
TEST_F(FigureArt, EveryBrowShowsWholeUnderEveryFringe) {
  render::SvgLibrary svg(testing_support::assets_dir());
  LineWork work{svg, cat()};
  const auto& brows = cls(child(part_class("eyebrows"), "eyebrows_color")->clip_class);
  const auto& hair = cls(child(part_class("bangs"), "bang_color")->clip_class);
  const auto& rims = cls(child(part_class("bangs"), "bang_shades")->clip_class);
  std::vector<LineWork::Pixels> brow;
  for (int b = 1; b <= brows.frame_count; ++b) brow.push_back(work.raster(drawings_on(brows, b).at(0)));
  for (int k = 1; k <= hair.frame_count; ++k) {
    const auto fringe = work.raster(drawings_on(hair, k).at(0));
    const auto rim = work.raster(drawings_on(rims, k).at(0));
    for (int b = 1; b <= brows.frame_count; ++b) {
      const auto& p = brow[b - 1];
      int all = 0, hidden = 0;
      for (int y = p.top; y < p.top + p.h; ++y)
        for (int x = p.left; x < p.left + p.w; ++x) {
          if ((p.at(x, y) >> 24) < 128) continue;
          ++all;
          hidden += (fringe.at(x, y) >> 24) > 64 || (rim.at(x, y) >> 24) > 128;
        }
      EXPECT_LT(double(hidden) / all, 0.03)
          << "hairstyle " << k << " hides " << hidden << " of the " << all << " pixels of eyebrows " << b;
    }
  }
}
// A weapon is held: its grip runs through the closed hand, so that it comes out of the fist
// above and below and shows nothing beside the fist (a shaft along the hand's edge, or a grip
// off to one side, reads as a weapon standing next to the hand). Gloves cover the same hand.
TEST_F(FigureArt, EveryWeaponsGripRunsThroughTheFist) {
  render::SvgLibrary svg(testing_support::assets_dir());
  LineWork work{svg, cat()};
  // The hand holding the weapons is the skin left of x = -48 below the end of the sleeve-less
  // arm: nothing else of the body reaches out so far that low.
  const auto body = work.raster("body_color_01", 1);
  const auto arm_end = [&] {
    const auto& b = svg.ink(cat().find_drawing("body_color_01")->file, "body_color_01");
    return int(b.y + b.h * 0.485);  // the wrist, about half way down the figure
  }();
  std::set<std::pair<int, int>> hand;
  int top = 1 << 20, bottom = -(1 << 20);
  for (int y = arm_end; y < body.top + body.h; ++y)
    for (int x = body.left; x < -48; ++x)
      if ((body.at(x, y) >> 24) > 128) {
        hand.emplace(x, y);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GT(hand.size(), 300u) << "no hand found below y " << arm_end;
  const auto& layer = cls(child(part_class("weapon"), "weapon_color01")->clip_class);
  for (int k = 1; k <= layer.frame_count; ++k) {
    SCOPED_TRACE("weapon style " + std::to_string(k));
    std::set<std::pair<int, int>> weapon;
    for (const char* l : {"weapon_color01", "weapon_color02", "weapon_shades"}) {
      const auto& c = cls(child(part_class("weapon"), l)->clip_class);
      const auto px = work.raster(drawings_on(c, k).at(0), 1);
      for (int y = px.top; y < px.top + px.h; ++y)
        for (int x = px.left; x < px.left + px.w; ++x)
          if ((px.at(x, y) >> 24) > 128) weapon.emplace(x, y);
    }
    int above = 0, below = 0, beside = 0;
    const int mid0 = top + (bottom - top) / 4, mid1 = bottom - (bottom - top) / 4;
    for (const auto& [x, y] : weapon) {
      bool by_hand = false;  // within 3 px of the hand, on its row
      for (int d = -3; d <= 3 && !by_hand; ++d) by_hand = hand.count({x + d, y}) || hand.count({x, y + d});
      if (by_hand && y < mid0) ++above;
      if (by_hand && y > mid1) ++below;
      if (y >= mid0 && y <= mid1 && !hand.count({x, y})) {
        bool near = false;  // within 20 px of the hand on its row
        for (int d = 1; d <= 20 && !near; ++d) near = hand.count({x + d, y}) || hand.count({x - d, y});
        beside += near;
      }
    }
    EXPECT_GT(above, 4) << "the weapon does not come out of the top of the fist";
    EXPECT_GT(below, 4) << "the weapon does not come out of the bottom of the fist";
    EXPECT_LT(beside, 10) << "the weapon shows beside the fist, not in it";
  }
}
// A garment's line work lies on its cloth: an outline with no cloth under it draws a hollow
// shape, the hair or the skin showing inside it. Counts the shading's pixels farther from
// either colour layer than an outline reaches past the cloth's edge.
TEST_F(FigureArt, GarmentLineWorkStaysOnTheCloth) {
  render::SvgLibrary svg(testing_support::assets_dir());
  LineWork work{svg, cat()};
  for (const char* part : {"tops", "skirt", "bottoms", "shoes", "socks"}) {
    const std::string p(part);
    const auto layer = [&](const char* l, int k) {
      return work.raster(drawings_on(cls(child(part_class(p), p + l)->clip_class), k).at(0), 2);
    };
    const int styles = cls(child(part_class(p), p + "_color01")->clip_class).frame_count;
    for (int k = 1; k <= styles; ++k) {
      const auto c1 = layer("_color01", k), c2 = layer("_color02", k), lines = layer("_shades", k);
      const auto cloth = [&](int x, int y) { return (c1.at(x, y) >> 24) >= 16 || (c2.at(x, y) >> 24) >= 16; };
      const auto near_cloth = [&](int x, int y) {
        for (int dy = -3; dy <= 3; ++dy)
          for (int dx = -3; dx <= 3; ++dx)
            if (cloth(x + dx, y + dy)) return true;
        return false;
      };
      int off = 0;
      for (int y = lines.top; y < lines.top + lines.h; ++y)
        for (int x = lines.left; x < lines.left + lines.w; ++x)
          off += (lines.at(x, y) >> 24) > 96 && !near_cloth(x, y);
      EXPECT_LT(off, 12) << p << " style " << k << " draws " << off << " pixels of line work off its cloth";
    }
  }
}

// An earring is one piece (a pearl that floated below its stud read as a stray dot), and it
// hangs from under the hair: every hairstyle's sidelock covers the ear, so the earring's top
// must meet the lock's edge, whatever the hairstyle.
TEST_F(FigureArt, EveryEarringHangsInOnePieceFromUnderTheHair) {
  render::SvgLibrary svg(testing_support::assets_dir());
  LineWork work{svg, cat()};
  const auto& metal = cls(child(part_class("gem"), "gem_color01")->clip_class);
  std::vector<LineWork::Pixels> locks;
  const auto& bang = cls(child(part_class("bangs"), "bang_color")->clip_class);
  for (int k = 1; k <= bang.frame_count; ++k) locks.push_back(work.raster(drawings_on(bang, k).at(0)));
  for (int k = 1; k <= metal.frame_count; ++k) {
    SCOPED_TRACE("earrings " + std::to_string(k));
    std::vector<LineWork::Pixels> layers;
    for (const char* l : {"gem_color01", "gem_color02", "gem_shades"})
      layers.push_back(work.raster(drawings_on(cls(child(part_class("gem"), l)->clip_class), k).at(0)));
    std::set<std::pair<int, int>> ink;  // the right ear's
    for (const auto& px : layers)
      for (int y = px.top; y < px.top + px.h; ++y)
        for (int x = std::max(px.left, 0); x < px.left + px.w; ++x)
          if ((px.at(x, y) >> 24) > 128) ink.emplace(x, y);
    ASSERT_FALSE(ink.empty());
    std::set<std::pair<int, int>> reached{*ink.begin()};
    for (std::vector<std::pair<int, int>> todo{*ink.begin()}; !todo.empty();) {
      const auto [x, y] = todo.back();
      todo.pop_back();
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (ink.count({x + dx, y + dy}) && reached.insert({x + dx, y + dy}).second)
            todo.push_back({x + dx, y + dy});
    }
    EXPECT_EQ(reached.size(), ink.size()) << "the earring falls apart into pieces";
    const int top = std::min_element(ink.begin(), ink.end(), [](auto& a, auto& b) {
                      return a.second < b.second;
                    })->second;
    for (size_t h = 0; h < locks.size(); ++h) {
      bool hair = false, clear = false;  // beside the earring's top
      for (const auto& [x, y] : ink)
        for (int d = -3; d <= 3 && y <= top + 1; ++d) {
          const uint32_t a = locks[h].at(x + d, y) >> 24;
          hair |= a > 128, clear |= a < 128;
        }
      EXPECT_TRUE(hair && clear) << "with hairstyle " << h + 1 << " the earring's top is "
                                 << (hair ? "on the lock, not at its edge" : "off the hair");
    }
  }
}

// The arms hang in front of what is worn below the waist: no skirt, dress or trousers may
// cover a bare hand (a glove is drawn over them all by the stacking alone). The hands are the
// skin out past the hips below the longest sleeve's cuff, less a pixel round their edge, where
// a garment cut round them may overlap the skin's edge.
TEST_F(FigureArt, NoGarmentCoversABareHand) {
  render::SvgLibrary svg(testing_support::assets_dir());
  LineWork work{svg, cat()};
  const auto body = work.raster("body_color_01", 1);
  const auto& b = svg.ink(cat().find_drawing("body_color_01")->file, "body_color_01");
  const int below_cuffs = int(b.y + b.h * 0.5);
  const auto skin = [&](int x, int y) { return std::abs(x) > 48 && (body.at(x, y) >> 24) > 128; };
  std::vector<std::pair<int, int>> hands;
  for (int y = below_cuffs; y < body.top + body.h; ++y)
    for (int x = body.left; x < body.left + body.w; ++x)
      if (skin(x, y) && skin(x - 1, y) && skin(x + 1, y) && skin(x, y - 1) && skin(x, y + 1))
        hands.emplace_back(x, y);
  ASSERT_GT(hands.size(), 600u) << "no hands found below y " << below_cuffs;
  for (const char* part : {"skirt", "tops", "bottoms"}) {
    const std::string p(part);
    const int styles = cls(child(part_class(p), p + "_color01")->clip_class).frame_count;
    for (int k = 1; k <= styles; ++k) {
      std::vector<LineWork::Pixels> layers;
      for (const char* l : {"_color01", "_color02", "_shades"})
        layers.push_back(work.raster(drawings_on(cls(child(part_class(p), p + l)->clip_class), k).at(0), 1));
      size_t covered = 0;
      for (const auto& [x, y] : hands)
        covered += std::any_of(layers.begin(), layers.end(),
                               [&](const auto& px) { return (px.at(x, y) >> 24) > 128; });
      EXPECT_LT(double(covered) / hands.size(), 0.01)
          << p << " style " << k << " covers " << covered << " of the hands' " << hands.size() << " pixels";
    }
  }
}
// Every style of a part is told apart from every other at a glance, as the option row and the
// figure show them: each style's layers in their own colours over white, seen coarsely (the
// luminance averaged over cells of a few pixels), two styles differ by the mean difference in
// luminance (0 to 255) over the cells either of them covers. A twin that differs only in a
// trim, or in a colour of the same lightness, comes out low.
TEST_F(FigureArt, NoTwoStylesOfAPartLookAlike) {
  render::SvgLibrary svg(testing_support::assets_dir());
  LineWork work{svg, cat()};
  struct Case {
    const char* part;
    std::vector<std::string> layers;  // bottom first
    double scale;
    int cell;  // pixels a side
    double least;
  };
  // The least differences sit below the closest pair each part has; the bangs' is what a shared
  // fringe gives (styles that shared one differed by less than 1).
  const Case cases[] = {
      {"lips", {"lips"}, 2, 3, 30},
      {"eyebrows", {"eyebrows_color", "eyebrows_shades"}, 2, 3, 60},
      {"tops", {"tops_color01", "tops_color02", "tops_shades"}, 1, 4, 15},
      {"bangs", {"bang_color", "bang_shades"}, 1, 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    const auto layer = [&](const std::string& l) -> const scene::ClipClass& {
      return l == c.part ? part_class(c.part) : cls(child(part_class(c.part), l)->clip_class);
    };
    const int styles = layer(c.layers[0]).frame_count;
    std::vector<std::vector<LineWork::Pixels>> px(styles);
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
    for (int k = 1; k <= styles; ++k)
      for (const auto& l : c.layers) {
        px[k - 1].push_back(work.raster(drawings_on(layer(l), k).at(0), c.scale));
        const auto& p = px[k - 1].back();
        if (p.w * p.h == 0) continue;
        x0 = std::min(x0, p.left), y0 = std::min(y0, p.top);
        x1 = std::max(x1, p.left + p.w), y1 = std::max(y1, p.top + p.h);
      }
    const int cw = (x1 - x0) / c.cell + 1, ch = (y1 - y0) / c.cell + 1;
    // Each style's cells: mean luminance over white, and how much of the cell it covers.
    std::vector<std::vector<float>> look(styles, std::vector<float>(size_t(cw) * ch, 0));
    std::vector<std::vector<float>> cover(look);
    for (int k = 0; k < styles; ++k)
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          double r = 255, g = 255, b = 255, covered = 0;
          for (const auto& p : px[k]) {
            const uint32_t v = p.at(x, y);
            const double a = (v >> 24) / 255.0;
            r = (v >> 16 & 255) + (1 - a) * r, g = (v >> 8 & 255) + (1 - a) * g, b = (v & 255) + (1 - a) * b;
            covered = std::max(covered, a);
          }
          const size_t i = size_t((y - y0) / c.cell) * cw + (x - x0) / c.cell;
          look[k][i] += float(LineWork::luma(r, g, b) / (c.cell * c.cell));
          cover[k][i] += float(covered / (c.cell * c.cell));
        }
    for (int i = 0; i < styles; ++i)
      for (int j = i + 1; j < styles; ++j) {
        double sum = 0;
        size_t n = 0;
        for (size_t p = 0; p < look[i].size(); ++p) {
          if (cover[i][p] < 0.25 && cover[j][p] < 0.25) continue;
          sum += std::abs(look[i][p] - look[j][p]);
          ++n;
        }
        const double d = n ? sum / n : 0;
        EXPECT_GT(d, c.least) << c.part << " styles " << i + 1 << " and " << j + 1 << " look alike (" << d
                              << ")";
      }
  }
}
#endif

}  // namespace
