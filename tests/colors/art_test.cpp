// What the colour menu relies on of its art: every swatch drawn in the colour its press applies,
// controls large enough to hit and round swatches hit as circles, and the faults that stop the
// game when the art puts a holder, pager or switch where it does not belong.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "colors/install.h"
#include "colors/palette_table.h"
#include "scene/manifest.h"
#include "tests/colors/color_menu.h"
#include "tests/support/paths.h"

#ifdef DRESSUP_HAVE_RENDER
#include <cairo.h>

#include "render/renderer.h"
#endif

namespace {

using colors_test::hex;

// Smallest hit width and height accepted, in the drawing's own units; the scale of a placement
// does not enter into the check.
constexpr double kMinControl = 44;

// Takes the first placement of the class that has a hittable drawing, looking at its direct
// placements only and not into nested clip classes. The result refers to the catalogue's own
// drawing, so cat must outlive its use.
const scene::Drawing& drawing_of(const scene::Catalog& cat, const std::string& clip_class) {
  const scene::ClipClass* cls = cat.find_class(clip_class);
  if (!cls) throw std::runtime_error("no clip class " + clip_class);
  for (const auto& p : cls->placements)
    if (!p.drawing.empty() && cat.find_drawing(p.drawing)->hittable) return *cat.find_drawing(p.drawing);
  // Throwing ends the test with the class's name instead of handing back a drawing whose sizes
  // would mean nothing.
  throw std::runtime_error(clip_class + " draws nothing that can be hit");
}

// Changes one clip class of a catalog in place.
template <class Fn>
void edit(scene::Catalog& cat, const std::string& name, Fn fn) {
  // The class has to exist already. fn works on a copy, and the change takes effect when add_class
  // receives that copy under its old name.
  scene::ClipClass c = *cat.find_class(name);
  fn(c);
  cat.add_class(std::move(c));
}

// Returns the first placement with that name, whatever frames it spans, so swatches of later pages
// are found without paging.
const scene::Placement& named(const scene::ClipClass& cls, const std::string& name) {
  for (const auto& p : cls.placements)
    if (p.name == name) return p;
  throw std::runtime_error(cls.name + " places no " + name);
}

// Reads the art as data, with no scene started: from the row to its palette class, to the
// placement named after the swatch, to that placement's clip class and its hittable drawing.
TEST(Art, EverySwatchIsARoundControlLargeEnoughToHit) {
  const scene::Catalog cat = scene::load_manifest(testing_support::assets_dir());
  for (const auto& row : colors::palette_table()) {
    SCOPED_TRACE(row.palette_class);
    const scene::ClipClass* palette = cat.find_class(row.palette_class);
    ASSERT_NE(palette, nullptr);
    for (int k = 1; k <= colors::kSwatchCount; ++k) {
      SCOPED_TRACE(colors::swatch_name(k));
      const scene::Drawing& d = drawing_of(cat, named(*palette, colors::swatch_name(k)).clip_class);
      EXPECT_EQ(d.shape, scene::HitShape::kEllipse);
      EXPECT_GE(d.hit_w, kMinControl);
      EXPECT_GE(d.hit_h, kMinControl);
    }
  }
}

#ifdef DRESSUP_HAVE_RENDER
// Each page of every palette as the screen shows it: the pixel where a press lands on swatch k
// has exactly the colour that the press applies.
TEST(Art, EverySwatchShowsOnScreenInTheColourItsPressApplies) {
  // The fixture hides the other children of the app root, so nothing of theirs can cover a swatch
  // in the drawn picture.
  colors_test::ColorMenu m;
  render::Renderer renderer(m.catalog(), testing_support::assets_dir());
  cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 540, 960);
  for (const auto& row : colors::palette_table()) {
    SCOPED_TRACE(row.holder);
    m.open(row);
    // Paging starts from whatever page the palette opens on; because the arrow wraps, kPageCount
    // presses pass through the whole cycle from any start.
    for (int i = 0; i < colors::kPageCount; ++i) {
      const int page = m.page(row);
      renderer.draw(m.root(), screen, render::Viewport{});
      // Cairo requires a flush before the pixel memory is read directly, otherwise pending drawing
      // may be absent from it.
      cairo_surface_flush(screen);
      // The swatches that stand on this page: page 3 gives 5 * 3 - 4 = 11 up to 15.
      for (int k = 5 * page - 4; k <= 5 * page; ++k) {
        double x = 0, y = 0;
        ASSERT_TRUE(colors_test::hit_point(m.palette(row)->at(colors::swatch_name(k)), x, y));
        // The stride is in bytes, so the row offset is added to the byte pointer before the cast
        // to 32-bit pixels. The hit point serves as a pixel position unconverted, which relies on
        // the default viewport drawing the scene at scale one.
        const auto* line =
            cairo_image_surface_get_data(screen) + int(y) * cairo_image_surface_get_stride(screen);
        const uint32_t argb = reinterpret_cast<const uint32_t*>(line)[int(x)];
        EXPECT_EQ(hex(argb), hex(colors::entries(row.table)[k - 1])) << colors::swatch_name(k);
        // hex drops the top byte, so opacity needs its own check. ARGB32 holds premultiplied
        // colour, and a translucent pixel would not carry the plain palette value.
        EXPECT_EQ(argb >> 24, 0xFFu) << colors::swatch_name(k) << " is opaque";
      }
      m.press_arrow(row, true);
    }
  }
  cairo_surface_destroy(screen);
}
#endif

TEST(Art, ArrowsAndSwitchButtonsAreLargeEnoughToHit) {
  const scene::Catalog cat = scene::load_manifest(testing_support::assets_dir());
  // Keyed by class and button together, so a pager class named by several rows is checked once.
  std::map<std::string, std::string> controls;  // clip class -> button inside it
  for (const auto& row : colors::palette_table()) {
    controls[row.pager_class + "/opt_btn_01"] = row.pager_class;
    controls[row.pager_class + "/opt_btn_02"] = row.pager_class;
  }
  controls["color01_switch_mc/color01_btn"] = "color01_switch_mc";
  controls["color02_switch_mc/color02_btn"] = "color02_switch_mc";
  for (const auto& [what, cls] : controls) {
    SCOPED_TRACE(what);
    const scene::ClipClass* c = cat.find_class(cls);
    ASSERT_NE(c, nullptr);
    // The part after the slash is the placement name: "color01_switch_mc/color01_btn" gives
    // "color01_btn".
    const scene::Drawing& d = drawing_of(cat, named(*c, what.substr(what.find('/') + 1)).clip_class);
    EXPECT_GE(d.hit_w, kMinControl);
    EXPECT_GE(d.hit_h, kMinControl);
  }
}

// Each fault is put into the real art and must stop the install with a message that names it.
TEST(Art, MisplacedHoldersSwitchesPagersAndPagesStopTheGame) {
  // One case: spoil alters a freshly loaded catalogue, and message is a fragment that the
  // exception text must contain.
  struct Fault {
    const char* what;
    std::function<void(scene::Catalog&)> spoil;
    const char* message;
  };
  const Fault faults[] = {
      {"a switch on the skin tone's frame",
       [](scene::Catalog& c) {
         edit(c, "all_colors_menu", [](scene::ClipClass& m) {
           scene::Placement p;
           p.name = "color01_switch_mc";
           p.clip_class = "color01_switch_mc";
           // A span of one frame, the skin tone's, where the install expects no switch.
           p.from = p.to = 7;
           m.placements.push_back(p);
         });
       },
       "on frame 7"},
      {"no switch on the gems' second-layer frame",
       [](scene::Catalog& c) {
         edit(c, "all_colors_menu", [](scene::ClipClass& m) {
           // The class alone would also match the switches on other second-layer frames, so the
           // starting frame narrows it to the one on 33.
           std::erase_if(m.placements,
                         [](const auto& p) { return p.clip_class == "color02_switch_mc" && p.from == 33; });
         });
       },
       "no 'color02_switch_mc' on frame 33"},
      {"a holder on two frames",
       [](scene::Catalog& c) {
         edit(c, "all_colors_menu", [](scene::ClipClass& m) {
           for (auto& p : m.placements)
             if (p.name == "hat_color01_menu") p.to = 23;
         });
       },
       "'hat_color01_menu' on frames 22-23"},
      {"a swatch on the wrong page",
       [](scene::Catalog& c) {
         edit(c, "bow_color02_opt", [](scene::ClipClass& m) {
           for (auto& p : m.placements)
             if (p.name == "color06") p.from = p.to = 1;
         });
       },
       "'color06' on frames 1-1"},
      {"a palette of seventeen pages",
       [](scene::Catalog& c) {
         // One more than the sixteen pages a palette has.
         edit(c, "tiara_color01_opt", [](scene::ClipClass& m) { m.frame_count = 17; });
       },
       "'tiara_color01_opt' has 17 frames"},
      {"a holder without its pager",
       [](scene::Catalog& c) {
         // This pager is placed inside the holder's class rather than directly on the menu, so the
         // holder is what gets edited.
         edit(c, "eyes_color_menu", [](scene::ClipClass& m) {
           std::erase_if(m.placements,
                         [](const auto& p) { return p.clip_class == "eyes02_color_arrow_btns_mc"; });
         });
       },
       "the pager 'eyes02_color_arrow_btns_mc' stands neither in 'eyes_color_menu'"},
  };
  {
    scene::Catalog cat = scene::load_manifest(testing_support::assets_dir());
    // Without this baseline, a fault already in the art could make the cases below throw for the
    // wrong reason.
    EXPECT_NO_THROW(colors::install(cat)) << "the art as generated";
  }
  for (const auto& f : faults) {
    SCOPED_TRACE(f.what);
    // Loaded anew for each case, so that one fault cannot mask the next and no catalogue is
    // installed into twice.
    scene::Catalog cat = scene::load_manifest(testing_support::assets_dir());
    f.spoil(cat);
    try {
      colors::install(cat);
      ADD_FAILURE() << "installed without a word";
    } catch (const std::invalid_argument& e) {
      // Only std::invalid_argument is caught; another exception type leaves the loop and fails the
      // test.
      EXPECT_NE(std::string(e.what()).find(f.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
