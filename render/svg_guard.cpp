#include "render/svg_guard.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace render {

namespace {

// Far above any text the game shows, far below where the library's layout breaks (about 2e6).
constexpr double kLargestTextPx = 1e5;

// The size in pixels of an absolute font size, or the factor of a relative one.
struct FontSize {
  double value = 0;
  bool relative = false;
  bool valid = true;
};

FontSize read_size(std::string_view v) {
  static const std::pair<std::string_view, double> kKeywords[] = {
      {"xx-small", 9}, {"x-small", 10},  {"small", 13},  {"medium", 16},  {"large", 18},
      {"x-large", 24}, {"xx-large", 32}, {"inherit", 0}, {"initial", 16}, {"unset", 0}};
  size_t i = 0;
  while (i < v.size() && (std::isspace(static_cast<unsigned char>(v[i])) || v[i] == '"' || v[i] == '\'')) ++i;
  v.remove_prefix(i);
  if (v.rfind("larger", 0) == 0) return {1.2, true};
  if (v.rfind("smaller", 0) == 0) return {1, true};
  for (auto [word, px] : kKeywords)
    if (v.rfind(word, 0) == 0) return {px, false};
  const std::string text(v.substr(0, std::min<size_t>(v.size(), 64)));
  char* end = nullptr;
  const double n = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {0, false, false};
  if (!std::isfinite(n)) return {n, false, false};
  const std::string_view unit(end);
  auto starts = [&](std::string_view u) { return unit.rfind(u, 0) == 0; };
  if (starts("%")) return {std::abs(n) / 100, true};
  if (starts("em") || starts("rem")) return {std::abs(n), true};
  if (starts("ex") || starts("ch")) return {std::abs(n) / 2, true};
  double px = std::abs(n);
  if (starts("pt"))
    px *= 4.0 / 3;
  else if (starts("pc"))
    px *= 16;
  else if (starts("in"))
    px *= 96;
  else if (starts("cm"))
    px *= 96 / 2.54;
  else if (starts("mm"))
    px *= 96 / 25.4;
  return {px, false};
}

}  // namespace

std::optional<std::string> unsafe_for_svg_library(std::string_view document) {
  std::string doc(document);
  std::transform(doc.begin(), doc.end(), doc.begin(), [](unsigned char c) { return std::tolower(c); });
  // Entities and CSS escapes could spell a size that a plain reading does not see.
  if (doc.find("<!doctype") != std::string::npos || doc.find("<!entity") != std::string::npos)
    return "it declares a document type or entities";
  if (doc.find('\\') != std::string::npos) return "it holds a backslash escape";
  for (std::string_view element : {"<use", "<filter", "<image", "<feimage", "href"})
    if (doc.find(element) != std::string::npos)
      return "it holds '" + std::string(element) + "', which the game's art never uses";
  // The largest size any text can reach: the largest absolute size given (or the default) times
  // every relative size above 1, as if all of them nested.
  double largest = 32, growth = 1;
  for (std::string_view key : {"font-size", "font:"}) {
    for (size_t at = doc.find(key); at != std::string::npos; at = doc.find(key, at + 1)) {
      size_t v = at + key.size();
      while (v < doc.size() && (doc[v] == ':' || doc[v] == '=' || doc[v] == '"' || doc[v] == '\'' ||
                                std::isspace(static_cast<unsigned char>(doc[v]))))
        ++v;
      if (key == "font:") {  // the size is the first word of the shorthand that starts with a digit
        while (v < doc.size() && doc[v] != ';' && doc[v] != '"' && doc[v] != '\'' && !std::isdigit(doc[v]) &&
               doc[v] != '.')
          ++v;
        if (v >= doc.size() || !(std::isdigit(doc[v]) || doc[v] == '.')) continue;
      }
      const FontSize s = read_size(std::string_view(doc).substr(v));
      if (!s.valid) {
        if (key == "font-size" && v < doc.size() &&
            (std::isdigit(doc[v]) || doc[v] == '-' || doc[v] == '+' || doc[v] == '.' || doc[v] == 'n' ||
             doc[v] == 'i'))
          return "it gives a font size that is not a finite number";
        continue;
      }
      if (s.relative)
        growth *= std::max(1.0, s.value);
      else
        largest = std::max(largest, s.value);
      if (largest * growth > kLargestTextPx) return "its text could grow beyond any size the game draws";
    }
  }
  return std::nullopt;
}

}  // namespace render
