#include "render/svg_guard.h"

#include <gtest/gtest.h>

namespace {

TEST(SvgGuard, RefusesWhatWouldAbortTheSvgLibrary) {
  struct Case {
    const char* doc;
    bool refused;
  };
  const Case cases[] = {
      // What the game's own art uses.
      {R"(<svg><text font-size="46">A</text><text style="font-size:12px;fill:#000">b</text></svg>)", false},
      {R"(<svg><text style="font: bold 14px sans-serif">A</text><text font-size="1.2em">b</text></svg>)", false},
      {R"(<svg><path d="M0 0h10"/><text font-size="large">A</text></svg>)", false},
      // Sizes beyond any screen, given outright, in other units, or grown by nesting.
      {R"(<svg><text font-size="3.4e38">A</text></svg>)", true},
      {R"(<svg><text style="FONT-SIZE: 3000000px">A</text></svg>)", true},
      {R"(<svg><text font-size="80000pt">A</text></svg>)", true},
      {R"(<svg><text style="font: 9e9px serif">A</text></svg>)", true},
      {R"(<svg><g font-size="900%"><g font-size="90em"><text font-size="50em">A</text></g></g></svg>)", true},
      {R"(<svg><text font-size="NaN">A</text><text font-size="inf">B</text></svg>)", true},
      // What could hide a size from this reading.
      {R"(<!DOCTYPE svg [<!ENTITY s "9e9">]><svg><text font-size="&s;">A</text></svg>)", true},
      {R"(<svg><style>text{font-s\69ze:9e9px}</style><text>A</text></svg>)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc);
    EXPECT_EQ(render::unsafe_for_svg_library(c.doc).has_value(), c.refused);
  }
}

}  // namespace
