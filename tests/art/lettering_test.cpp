// The art's words are outlines: a drawing shown as an image loads no font, and a phone has not
// the one the art was set in, so a text element would draw other letters, or none, there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scene/catalog.h"
#include "scene/manifest.h"
#include "tests/support/paths.h"
#ifdef DRESSUP_HAVE_RENDER
#include "render/svg_library.h"
#endif

namespace {

TEST(Lettering, NoArtFileHoldsText) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(testing_support::assets_dir() / "art")) {
    if (entry.path().extension() != ".svg") continue;
    ++files;
    std::ifstream in(entry.path());
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str().find("<text"), std::string::npos)
        << entry.path().filename() << " holds a text element";
  }
  EXPECT_GT(files, 20);
}

#ifdef DRESSUP_HAVE_RENDER
// The outlines stand where the text stood: centred on its anchor, on its baseline, as tall as
// the font's letters at that size. A flipped glyph, a lost anchor or a wrong scale shows here.
TEST(Lettering, OutlinesStandWhereTheTextStood) {
  const scene::Catalog cat = scene::load_manifest(testing_support::assets_dir());
  render::SvgLibrary svg(testing_support::assets_dir());
  struct Case {
    const char* drawing;  // a drawing of one line, anchored in the middle at (0, 0)
    double size;
    double descent;  // how far its lowest letter reaches below the baseline, in font sizes
  };
  for (const Case& c : {Case{"logo_word", 64, 0}, Case{"logo_tagline", 22, 0.23}}) {
    SCOPED_TRACE(c.drawing);
    const auto* d = cat.find_drawing(c.drawing);
    ASSERT_NE(d, nullptr);
    const auto b = svg.ink(d->file, c.drawing);
    EXPECT_NEAR(b.x + b.w / 2, 0, c.size * 0.05) << "centred on the anchor";
    EXPECT_GT(b.w, c.size * 2) << "a word, not a letter";
    EXPECT_NEAR(b.y + b.h, c.descent * c.size, c.size * 0.04) << "on the baseline";
    EXPECT_NEAR(-b.y, 0.76 * c.size, c.size * 0.06) << "as tall as the font's capitals and ascenders";
  }
}
#endif

}  // namespace
