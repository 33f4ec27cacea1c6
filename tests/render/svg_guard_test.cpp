/*
 * Passes SVG documents as text to render::unsafe_for_svg_library and checks its answer, which is
 * empty for an accepted document and otherwise holds the reason for the refusal. A table covers
 * accepted and refused constructs, a second test pins the element and line given in a refusal, and
 * a third runs the check over the game's own art, so that tightening the rules cannot shut out a
 * drawing in use.
 */
#include "render/svg_guard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/paths.h"

namespace {

const std::string kOpen =
    R"s(<svg xmlns="http://www.w3.org/2000/svg" width="540" height="960" overflow="visible">)s";

// A document in UTF-16 (little-endian, with its mark), as an editor would save it.
std::string utf16(const std::string& ascii) {
  // The bytes FF FE are the little-endian byte order mark. Each character then follows low byte
  // first with a zero high byte, so '<' becomes 3C 00. This is right only for ASCII input.
  std::string out = "\xff\xfe";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// Each entity names the one before it three times, so the text triples at every step: a1 stands
// for 3 copies of "10", and a9 for 3^9 = 19683 copies, or 39366 characters, from a document of a
// few hundred bytes.
std::string entity_bomb() {
  std::string dtd = "<!DOCTYPE svg [<!ENTITY a0 \"10\">";
  for (int i = 1; i < 10; ++i)
    dtd += "<!ENTITY a" + std::to_string(i) + " \"&a" + std::to_string(i - 1) + ";&a" +
           std::to_string(i - 1) + ";&a" + std::to_string(i - 1) + ";\">";
  // The reference sits in an attribute of a text element, yet the table expects the refusal to
  // speak of the document type: the declaration has to be turned down before the element is
  // judged.
  return dtd + "]>" + kOpen + "<text font-size=\"&a9;\">A</text></svg>";
}

TEST(SvgGuard, PassesOnlyWhatTheArtToolsWrite) {
  struct Case {
    std::string doc;
    const char* reason;  // a piece of the refusal; nullptr when the document passes
  };
  // The expected reason is matched as a substring, so the rest of the message may change freely.
  // It also pins which rule refuses: a bad element is expected as <name>, a bad attribute or
  // transform function as 'name'. A document that breaks several rules passes the test only if the
  // expected one is reported.
  const Case cases[] = {
      // What the game's own art holds.
      {kOpen +
           R"s(<defs><clipPath id="c"><path d="M0 0h10v10z"/></clipPath><linearGradient id="p" x1="0" y1="2" )s"
           R"s(x2="0" y2="30.5" gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="#fff" )s"
           R"s(stop-opacity="0.5"/></linearGradient></defs><g id="d" clip-path="url(#c)" )s"
           R"s(transform="translate(10 -4.5) scale(0.25)"><rect x="1" y="2" width="3" height="4" rx="1" )s"
           R"s(fill="url(#p)"/><circle cx="1" cy="2" r="3" fill="#a0b0c0" fill-opacity="0.9"/>)s"
           R"s(<ellipse cx="1" cy="2" rx="3" ry="4" transform="rotate(-35 356 230.0)" fill="none"/>)s"
           R"s(<path d="M1.5-2C3 4 5 6 7 8A1 1 0 0 1 2 2Z" fill-rule="evenodd" stroke="#000" )s"
           R"s(stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/></g></svg>)s",
       nullptr},
      {"\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + kOpen + "<!-- art --><g id=\"d\"/></svg>",
       nullptr},
      // Font sizes the plain reading missed: character references, CSS comments, a space before
      // the colon; and the size written outright.
      {kOpen + R"s(<text font-size="&#49;&#48;&#48;&#48;&#48;&#48;&#48;&#48;">A</text></svg>)s", "<text>"},
      {kOpen + R"s(<g font-size="&#49;&#48;&#48;&#48;&#48;&#48;&#48;&#48;"/></svg>)s", "'font-size'"},
      {kOpen + R"s(<g style="font-size:/**/10000000px"/></svg>)s", "'style'"},
      {kOpen + R"s(<g style="font : 10000000px serif"/></svg>)s", "'style'"},
      {kOpen + R"s(<text font-size="10">A</text></svg>)s", "<text>"},
      {kOpen + R"s(<style>text{font-size:9e9px}</style><text>A</text></svg>)s", "<style>"},
      // Other encodings, and what they declare.
      {utf16(kOpen + R"s(<g id="d"><use href="#d"/></g></svg>)s"), "UTF-8"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + kOpen + "<g id=\"d\"/></svg>", "ISO-8859-1"},
      {kOpen + "<g id=\"d\xff\"/></svg>", "UTF-8"},
      // Entities and document types.
      {entity_bomb(), "document type"},
      {kOpen + R"s(<g id="&x;"/></svg>)s", "well-formed"},
      // References, filters, images, style sheets and other files.
      {kOpen + R"s(<g id="d"><use href="#d"/></g></svg>)s", "<use>"},
      {kOpen + R"s(<filter id="f"><feGaussianBlur stdDeviation="2"/></filter></svg>)s", "<filter>"},
      {kOpen + R"s(<g id="d" filter="url(#f)"/></svg>)s", "'filter'"},
      {kOpen +
           R"s(<linearGradient id="a" xlink:href="#b" xmlns:xlink="http://www.w3.org/1999/xlink"/></svg>)s",
       "'xlink:href'"},
      {"<?xml-stylesheet href=\"a.css\"?>" + kOpen + "</svg>", "processing instruction"},
      {kOpen + R"s(<xi:include xmlns:xi="http://www.w3.org/2001/XInclude" href="/etc/passwd"/></svg>)s",
       "not an SVG element"},
      {kOpen + R"s(<g><![CDATA[x]]></g></svg>)s", "section"},
      // Values beyond what the art uses.
      {kOpen + R"s(<g transform="scale(1000000)"/></svg>)s", "'transform'"},
      {kOpen + R"s(<g transform="matrix(1 0 0 1 0 0)"/></svg>)s", "'matrix'"},
      {kOpen + R"s(<path d="M0 0L1e38 0"/></svg>)s", "'d'"},
      {kOpen + R"s(<path d="M0 0L999999 0"/></svg>)s", "'d'"},
      {kOpen + R"s(<rect width="NaN" height="1"/></svg>)s", "'width'"},
      {kOpen + R"s(<circle r="-1"/></svg>)s", "'r'"},
      {kOpen + R"s(<stop offset="50%"/></svg>)s", "'offset'"},
      {kOpen + R"s(<rect fill="red"/></svg>)s", "'fill'"},
      {R"s(<svg xmlns="http://www.w3.org/2000/svg" width="99999" height="9"/>)s", "'width'"},
      {R"s(<html xmlns="http://www.w3.org/2000/svg"/>)s", "not an SVG drawing"},
      {R"s(<svg width="9" height="9"/>)s", "not an SVG element"},
      {kOpen + "<g>text</g></svg>", "holds text"},
      {kOpen + "<g>", "well-formed"},
      // Groups nested deeper than any walk of the tree should go.
      {[] {
         // Every group is closed again, so the document is well formed and its depth of 20000 is
         // the only thing to refuse.
         std::string deep = kOpen;
         for (int i = 0; i < 20000; ++i) deep += "<g>";
         for (int i = 0; i < 20000; ++i) deep += "</g>";
         return deep + "</svg>";
       }(),
       "Excessive depth"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc);
    const auto fault = render::unsafe_for_svg_library(c.doc);
    if (!c.reason) {
      // The message after << is evaluated only when the expectation fails, which is exactly when
      // there is a fault to dereference. The same holds for the art files below.
      EXPECT_FALSE(fault) << *fault;
      continue;
    }
    // This has to be an ASSERT, since the next line dereferences the fault. A document wrongly
    // accepted therefore ends the test, and the cases after it do not run.
    ASSERT_TRUE(fault);
    EXPECT_NE(fault->find(c.reason), std::string::npos) << *fault;
  }
}

TEST(SvgGuard, RefusalsNameTheElementAndItsLine) {
  const auto fault =
      render::unsafe_for_svg_library(kOpen + "\n<g id=\"d\">\n  <image width=\"9\"/></g></svg>");
  ASSERT_TRUE(fault);
  EXPECT_NE(fault->find("<image> on line 3"), std::string::npos) << *fault;
}

TEST(SvgGuard, EveryArtFileOfTheGamePasses) {
  int files = 0;
  // Looks at the art directory itself, not at directories below it.
  for (const auto& e : std::filesystem::directory_iterator(testing_support::assets_dir() / "art")) {
    if (e.path().extension() != ".svg") continue;
    // Binary mode hands over the bytes as stored, so a byte order mark or line ending is checked
    // as it stands in the file.
    std::ifstream in(e.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto fault = render::unsafe_for_svg_library(text);
    EXPECT_FALSE(fault) << e.path().filename() << ": " << *fault;
    ++files;
  }
  // Without a minimum count, a directory with no drawings in it would pass without checking
  // anything.
  EXPECT_GT(files, 50);
}

}  // namespace
