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
      {R"s(<svg><text font-size="46">A</text><text style="font-size:12px;fill:#000">b</text></svg>)s", false},
      {R"s(<svg><text style="font: bold 14px sans-serif">A</text><text font-size="1.2em">b</text></svg>)s", false},
      {R"s(<svg><path d="M0 0h10"/><text font-size="large">A</text></svg>)s", false},
      // Sizes beyond any screen, given outright, in other units, or grown by nesting.
      {R"s(<svg><text font-size="3.4e38">A</text></svg>)s", true},
      {R"s(<svg><text style="FONT-SIZE: 3000000px">A</text></svg>)s", true},
      {R"s(<svg><text font-size="80000pt">A</text></svg>)s", true},
      {R"s(<svg><text style="font: 9e9px serif">A</text></svg>)s", true},
      {R"s(<svg><g font-size="900%"><g font-size="90em"><text font-size="50em">A</text></g></g></svg>)s", true},
      {R"s(<svg><text font-size="NaN">A</text><text font-size="inf">B</text></svg>)s", true},
      // What could hide a size from this reading.
      {R"s(<!DOCTYPE svg [<!ENTITY s "9e9">]><svg><text font-size="&s;">A</text></svg>)s", true},
      {R"s(<svg><style>text{font-s\69ze:9e9px}</style><text>A</text></svg>)s", true},
      // References, filters and other files: unbounded work or reads outside the art.
      {R"s(<svg><g id="d"><use href="#d"/><use href="#d"/></g></svg>)s", true},
      {R"s(<svg><filter id="f"><feGaussianBlur stdDeviation="2"/></filter><g filter="url(#f)"/></svg>)s", true},
      {R"s(<svg><image xlink:href="../../etc/passwd" width="9" height="9"/></svg>)s", true},
      {R"s(<svg><linearGradient id="a" href="#b"/><linearGradient id="b" href="#a"/></svg>)s", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc);
    EXPECT_EQ(render::unsafe_for_svg_library(c.doc).has_value(), c.refused);
  }
}

}  // namespace
