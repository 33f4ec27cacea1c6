/*
 * Turns a document's bytes into either nothing or the first reason for refusing it. The raw bytes
 * are tested for encoding, document type and size, then libxml2 parses them and an explicit stack
 * walks the tree element by element. Each element is looked up in one table that pairs its name
 * with the attributes it may carry and a check for each value, so whatever the table does not list
 * is refused. Value checks return the end of a sentence ("is not a plain name"), to which the
 * element check adds the tag, the line and the value. New kinds of art are admitted by extending
 * the table.
 */
#include "render/svg_guard.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace render {

namespace {

constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";
// An element may declare this namespace, but check_element still turns down attributes that belong
// to it.
constexpr const char* kXlinkNamespace = "http://www.w3.org/1999/xlink";

// Far beyond any coordinate of the art (its largest is about 1,200), far below what a float
// holds or what a raster of it could be.
constexpr double kLargestCoordinate = 1e5;
// The art's scales stay below 4; a hundred leaves room and keeps nested groups sane.
constexpr double kLargestScale = 100;

// Whether text is well-formed UTF-8 with no NUL: what is left is read the same by any parser.
bool plain_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0) return false;
    // The lead byte's high bits give how many continuation bytes follow: 0xC3 shifted by 5 is 6,
    // so one; 0xE2 shifted by 4 is 14, so two. A stray continuation byte such as 0x80 matches no
    // pattern and yields -1.
    int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
    // 0xC0 and 0xC1 could only spell an ASCII character in two bytes, so they are refused. The
    // length test comes before the loop below, which would otherwise read past the end of a
    // cut-off sequence.
    if (more < 0 || (more > 0 && (c < 0xc2 || i + more >= s.size()))) return false;
    for (int k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    i += 1 + more;
  }
  return true;
}

// Plain decimals as the art tools write them: an optional sign, digits and one point, no
// exponent. Reads as many as the text holds, separated by spaces or commas.
bool read_numbers(std::string_view s, std::vector<double>& out) {
  // Separators are optional where a sign or a second point starts a new number: "1-2" gives 1 and
  // -2, and "1.5.5" gives 1.5 and 0.5. Empty text succeeds with no numbers, so callers that need a
  // count must check it. After a failure, out may still hold the numbers read so far.
  size_t i = 0;
  for (;;) {
    while (i < s.size() && (s[i] == ' ' || s[i] == ',' || s[i] == '\n' || s[i] == '\t')) ++i;
    if (i == s.size()) return true;
    const size_t start = i;
    if (s[i] == '-' || s[i] == '+') ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
      ++i;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    // A lone sign or point has no digits and fails here, and so does any foreign character: in
    // "1.5e3" the number 1.5 is read, then the "e" starts a number without digits.
    if (digits == 0 || digits > 20) return false;
    // strtod needs a terminating NUL, which a view into the document does not have, hence the
    // copy.
    out.push_back(std::strtod(std::string(s.substr(start, i - start)).c_str(), nullptr));
  }
}

// A check of one attribute's value: nothing when it is fine, else what is wrong.
using Check = std::function<std::optional<std::string>(std::string_view)>;

// Builds a check that wants exactly count numbers, each from lo to hi inclusive. With 0 and 1,
// "0.5" passes, "1.5" gives "lies outside 0 to 1", and "0 1" is refused for its count.
Check numbers_within(double lo, double hi, size_t count = 1) {
  return [=](std::string_view v) -> std::optional<std::string> {
    std::vector<double> n;
    if (!read_numbers(v, n) || n.size() != count)
      return "is not " + std::string(count == 1 ? "a plain number" : "plain numbers");
    for (double x : n)
      if (!(x >= lo && x <= hi)) {
        char range[64];
        std::snprintf(range, sizeof range, "lies outside %g to %g", lo, hi);
        return std::string(range);
      }
    return std::nullopt;
  };
}

Check one_of(std::set<std::string> words) {
  // The set is moved into the closure, which therefore owns its words for as long as the check
  // lives. Matching is exact, with no trimming and no folding of case.
  return [words = std::move(words)](std::string_view v) -> std::optional<std::string> {
    if (words.count(std::string(v))) return std::nullopt;
    return "is not one of the values the art uses";
  };
}

bool is_id(std::string_view v) {
  // An empty name is refused here, so "url(#)" and an empty id both fail.
  if (v.empty() || v.size() > 200) return false;
  for (char c : v)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

bool is_hex_color(std::string_view v) {
  // The length test also guarantees that v[0] exists when the next line reads it.
  if (v.size() != 4 && v.size() != 7) return false;
  if (v[0] != '#') return false;
  for (char c : v.substr(1))
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool is_url(std::string_view v) {
  // Seven characters is the shortest match: "url(#a)" leaves substr(5, 1), which is "a". Quotes or
  // spaces inside the brackets fail is_id, and the "#" confines references to the same document.
  return v.size() > 6 && v.substr(0, 5) == "url(#" && v.back() == ')' && is_id(v.substr(5, v.size() - 6));
}

std::optional<std::string> check_id(std::string_view v) {
  if (is_id(v)) return std::nullopt;
  return "is not a plain name";
}

std::optional<std::string> check_color(std::string_view v) {
  if (is_hex_color(v)) return std::nullopt;
  return "is not a colour written #rgb or #rrggbb";
}

std::optional<std::string> check_paint(std::string_view v) {
  if (v == "none" || is_hex_color(v) || is_url(v)) return std::nullopt;
  return "is not a colour, 'none' or a reference url(#name)";
}

std::optional<std::string> check_url(std::string_view v) {
  if (is_url(v)) return std::nullopt;
  return "is not a reference url(#name)";
}

// Moves, lines, curves and arcs over plain numbers of ordinary size.
std::optional<std::string> check_path(std::string_view v) {
  // The command letters act as separators, and each run of text between them must be plain
  // numbers. "M10 20L30 40" gives the runs "", "10 20" and "30 40". A letter missing from this
  // list stays in its run and makes read_numbers fail.
  static const std::string_view kCommands = "MmLlHhVvCcSsQqTtAaZz";
  size_t i = 0;
  while (i < v.size()) {
    const size_t next = v.find_first_of(kCommands, i);
    const std::string_view run =
        v.substr(i, next == std::string_view::npos ? std::string_view::npos : next - i);
    std::vector<double> n;
    if (!read_numbers(run, n)) return "holds something that is not a path command or a plain number";
    for (double x : n)
      if (std::abs(x) > kLargestCoordinate) return "holds a coordinate beyond any size the art uses";
    // The run just checked was the last one, with no command after it. A path that ends in a
    // letter such as "Z" leaves through the loop condition instead.
    if (next == std::string_view::npos) break;
    i = next + 1;
  }
  return std::nullopt;
}

// translate, scale and rotate, one after another.
std::optional<std::string> check_transform(std::string_view v) {
  // The range of argument counts a transform takes, and the largest size, ignoring sign, of any of
  // them.
  struct Function {
    std::string_view name;
    size_t fewest, most;
    double largest;
  };
  // Rotate shares the coordinate limit because its second and third numbers are the centre's
  // coordinates.
  static const Function kFunctions[] = {{"translate", 1, 2, kLargestCoordinate},
                                        {"scale", 1, 2, kLargestScale},
                                        {"rotate", 1, 3, kLargestCoordinate}};
  size_t i = 0;
  for (;;) {
    while (i < v.size() && (v[i] == ' ' || v[i] == ',')) ++i;
    // Reached at once for an empty value, which therefore passes as a list of no transforms.
    if (i == v.size()) return std::nullopt;
    // For "translate(10,20) scale(2)" the first round finds the brackets at 9 and 15, takes
    // "translate" and two numbers, and goes on from 16. The name must touch its bracket, since a
    // space between them would become part of the name and match nothing.
    const size_t open = v.find('(', i), close = v.find(')', i);
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
      return "is not a list of transforms";
    const std::string_view name = v.substr(i, open - i);
    const Function* f = nullptr;
    for (const auto& k : kFunctions)
      if (k.name == name) f = &k;
    if (!f) return "uses '" + std::string(name) + "', which the art never uses";
    std::vector<double> n;
    // Rotate takes an angle alone or an angle with both coordinates of a centre, so two numbers
    // are refused although they lie within its range of counts.
    if (!read_numbers(v.substr(open + 1, close - open - 1), n) || n.size() < f->fewest ||
        n.size() > f->most || (name == "rotate" && n.size() == 2))
      return "gives " + std::string(name) + " numbers it does not take";
    for (double x : n)
      if (std::abs(x) > f->largest) return "gives " + std::string(name) + " a number beyond any the art uses";
    i = close + 1;
  }
}

using Attributes = std::map<std::string, Check, std::less<>>;

// Every element the art tools write, with the attributes each may carry.
const std::map<std::string, Attributes, std::less<>>& allowed() {
  // Built on the first call and shared afterwards; C++ makes the initialisation of a function's
  // static safe against concurrent first calls.
  static const auto table = [] {
    const Check coordinate = numbers_within(-kLargestCoordinate, kLargestCoordinate);
    const Check length = numbers_within(0, kLargestCoordinate);
    const Check fraction = numbers_within(0, 1);
    const Check rule = one_of({"nonzero", "evenodd"});
    const Attributes painted = {{"id", check_id},
                                {"transform", check_transform},
                                {"fill", check_paint},
                                {"fill-opacity", fraction},
                                {"fill-rule", rule},
                                {"clip-rule", rule},
                                {"stroke", check_paint},
                                {"stroke-width", length},
                                {"stroke-linecap", one_of({"butt", "round", "square"})},
                                {"stroke-linejoin", one_of({"miter", "round", "bevel"})},
                                {"clip-path", check_url}};
    // Adds the common painting attributes to an element's own. Map insertion leaves existing keys
    // alone, so an element's own check would win over a common one of the same name.
    auto with = [&](Attributes own) {
      own.insert(painted.begin(), painted.end());
      return own;
    };
    std::map<std::string, Attributes, std::less<>> t;
    t["svg"] = {{"width", numbers_within(1, 16384)},
                {"height", numbers_within(1, 16384)},
                {"overflow", one_of({"visible"})}};
    t["g"] = with({});
    t["defs"] = {{"id", check_id}};
    t["clipPath"] = {{"id", check_id}, {"transform", check_transform}};
    t["path"] = with({{"d", check_path}});
    t["rect"] = with({{"x", coordinate},
                      {"y", coordinate},
                      {"width", length},
                      {"height", length},
                      {"rx", length},
                      {"ry", length}});
    t["circle"] = with({{"cx", coordinate}, {"cy", coordinate}, {"r", length}});
    t["ellipse"] = with({{"cx", coordinate}, {"cy", coordinate}, {"rx", length}, {"ry", length}});
    t["linearGradient"] = {
        {"id", check_id},   {"x1", coordinate},
        {"y1", coordinate}, {"x2", coordinate},
        {"y2", coordinate}, {"gradientUnits", one_of({"userSpaceOnUse", "objectBoundingBox"})}};
    t["stop"] = {{"offset", fraction}, {"stop-color", check_color}, {"stop-opacity", fraction}};
    return t;
  }();
  return table;
}

std::string name_of(const xmlChar* s) {
  // libxml2 strings may be null, for instance for an absent value, and a std::string must not be
  // built from a null pointer.
  return s ? reinterpret_cast<const char*>(s) : "";
}

// Why one element cannot pass, or nothing.
std::optional<std::string> check_element(const xmlNode* e, bool root) {
  const std::string name = name_of(e->name);
  const std::string where = "<" + name + "> on line " + std::to_string(xmlGetLineNo(e)) + ": ";
  // Comparing the namespace address rather than the prefix accepts the drawing however its author
  // spells the prefix, and refuses an element of the same name from elsewhere.
  if (!e->ns || name_of(e->ns->href) != kSvgNamespace) return where + "it is not an SVG element";
  if (root && name != "svg") return where + "the document is not an SVG drawing";
  if (!root && name == "svg") return where + "the art never nests one drawing in another";
  const auto kind = allowed().find(name);
  if (kind == allowed().end()) return where + "the game's art never uses this element";
  // Declarations are kept apart from attributes in libxml2's tree, so the attribute loop below
  // does not see them.
  for (const xmlNs* ns = e->nsDef; ns; ns = ns->next) {
    const std::string href = name_of(ns->href);
    if (href != kSvgNamespace && href != kXlinkNamespace)
      return where + "it declares the namespace '" + href + "'";
  }
  for (const xmlAttr* a = e->properties; a; a = a->next) {
    // The prefix serves the message: an attribute in any namespace is refused just below, even if
    // its full name were in the table.
    const std::string attr = (a->ns && a->ns->prefix ? name_of(a->ns->prefix) + ":" : "") + name_of(a->name);
    const auto check = kind->second.find(attr);
    if (a->ns || check == kind->second.end())
      return where + "the art never gives it the attribute '" + attr + "'";
    // The value is assembled from its text nodes with references resolved, so the check judges
    // what a reader of the tree would see. The string is allocated by libxml2 and must go back
    // through xmlFree; a null one is read as empty.
    std::unique_ptr<xmlChar, void (*)(void*)> value(xmlNodeListGetString(e->doc, a->children, 1), xmlFree);
    const std::string v = name_of(value.get());
    if (auto fault = check->second(v)) {
      const std::string shown = v.size() > 40 ? v.substr(0, 40) + "..." : v;
      return where + "attribute '" + attr + "' (\"" + shown + "\") " + *fault;
    }
  }
  return std::nullopt;
}

// Walks the tree without recursion: its depth is the file's to choose.
std::optional<std::string> check_tree(const xmlDoc* doc) {
  const xmlNode* root = xmlDocGetRootElement(doc);
  if (!root) return "it holds no element";
  // The document's top-level children include a document type and processing instructions beside
  // the root. Comments are let through here, as they are inside elements.
  for (const xmlNode* n = doc->children; n; n = n->next)
    if (n->type != XML_ELEMENT_NODE && n->type != XML_COMMENT_NODE)
      return "it holds something besides the drawing at its top level (a processing instruction or a "
             "document type)";
  // Holds the elements still to be checked, the next one at the back.
  std::vector<const xmlNode*> todo{root};
  while (!todo.empty()) {
    const xmlNode* e = todo.back();
    todo.pop_back();
    if (auto fault = check_element(e, e == root)) return fault;
    // Marks where this element's children begin on the stack, so that the reversal below leaves
    // its waiting siblings in place.
    const size_t first_child = todo.size();
    for (const xmlNode* c = e->children; c; c = c->next) {
      switch (c->type) {
        case XML_ELEMENT_NODE:
          todo.push_back(c);
          break;
        case XML_COMMENT_NODE:
          break;
        case XML_TEXT_NODE: {
          // Indentation between elements arrives as text nodes too, so blank text has to pass.
          const std::string s = name_of(c->content);
          if (s.find_first_not_of(" \t\r\n") != std::string::npos)
            return "<" + name_of(e->name) + "> on line " + std::to_string(xmlGetLineNo(e)) +
                   ": it holds text, which the art never does (its letters are outlines)";
          break;
        }
        default:
          return "<" + name_of(e->name) + "> on line " + std::to_string(xmlGetLineNo(e)) +
                 ": it holds a section, an entity or an instruction the art never uses";
      }
    }
    // Children a, b and c are pushed in that order and reversed to c, b, a, so a is popped first
    // and the fault reported is the earliest one the walk meets.
    std::reverse(todo.begin() + static_cast<std::ptrdiff_t>(first_child), todo.end());  // in the file's order
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> unsafe_for_svg_library(std::string_view document) {
  if (!plain_utf8(document)) return "it is not UTF-8 text (the art is written in UTF-8 only)";
  // A document type is where entities are declared; the art never has one.
  if (document.find("<!DOCTYPE") != std::string_view::npos) return "it declares a document type";
  // The parser takes the length as an int, so the cast below must not overflow.
  if (document.size() > static_cast<size_t>(INT32_MAX)) return "it is too large";
  xmlInitParser();
  // Declared before the document so that it outlives it, and so that the error read after a failed
  // parse, which belongs to the context, is still there.
  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!ctxt) return "there is no memory to read it";
  // No entity substitution, no document type loaded, nothing from the network.
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
      xmlCtxtReadMemory(ctxt.get(), document.data(), static_cast<int>(document.size()), "art.svg", nullptr,
                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  if (!doc) {
    // The message is copied into a string and loses its trailing newline, so that it fits inside
    // the brackets of the reason.
    const xmlError* err = xmlCtxtGetLastError(ctxt.get());
    std::string why = err && err->message ? err->message : "unknown fault";
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    return "it is not well-formed XML (line " + std::to_string(err ? err->line : 0) + ": " + why + ")";
  }
  // The encoding is null when the document names none, which is accepted because XML then defaults
  // to UTF-8 for these bytes.
  if (doc->encoding && xmlStrcasecmp(doc->encoding, BAD_CAST "UTF-8") != 0)
    return "it declares the encoding " + name_of(doc->encoding) + " (the art is written in UTF-8 only)";
  if (doc->intSubset || doc->extSubset) return "it declares a document type";
  return check_tree(doc.get());
}

}  // namespace render
