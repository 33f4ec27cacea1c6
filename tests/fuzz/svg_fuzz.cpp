// Feeds arbitrary bytes to the art loader as an SVG file: a broken file must be refused with a
// message naming it, and one that loads must measure and draw without breaking anything.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "render/svg_library.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("dressup-svg-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d / "art");
    std::atexit([] { std::filesystem::remove_all(scratch()); });
    return d;
  }();
  return dir;
}

// Reads the fuzzer's bytes as choices, one byte at a time (zeros once they run out).
class Choices {
 public:
  Choices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  bool done() const { return at_ >= size_; }
  int pick(int n) { return byte() % n; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Numbers the art's loader must survive: mostly ordinary ones, which the guard lets through to the
// SVG library, and now and then the edges of what a float holds.
std::string number(Choices& c) {
  static const char* kOdd[] = {"0",      "-0",       "1e308", "-1e308", "1e-308", "NaN", "inf",
                               "3.4e38", "99999999", "-1",    "",       "1e",     ".",   "5%"};
  if (c.pick(8) == 0) return kOdd[c.pick(static_cast<int>(std::size(kOdd)))];
  return std::to_string(static_cast<int>(c.byte()) - 64) +
         (c.pick(2) ? "" : "." + std::to_string(c.byte() % 10));
}

// A share from 0 to 1, as opacities and stop offsets are; now and then any number.
std::string fraction(Choices& c) {
  if (c.pick(8) == 0) return number(c);
  return "0." + std::to_string(c.byte() % 100);
}

// A size, not below 0 as a rule.
std::string length(Choices& c) {
  std::string n = number(c);
  if (c.pick(8) && !n.empty() && n[0] == '-') n.erase(0, 1);
  return n;
}

// Paints the art uses first; the last few the art check refuses.
std::string paint(Choices& c) {
  static const char* kPaint[] = {"#c04080", "#fff",          "none",         "url(#p0)",        "url(#p1)",
                                 "#123456", "url(#missing)", "currentColor", "rgba(1,2,3,0.5)", "#zz"};
  return kPaint[c.pick(16) < 14 ? c.pick(7) : c.pick(static_cast<int>(std::size(kPaint)))];
}

std::string path_data(Choices& c) {
  static const char kCommands[] = "MmLlHhVvCcSsQqTtAaZz";
  std::string d = "M" + number(c) + " " + number(c);
  for (int n = c.pick(12); n > 0; --n) {
    d += kCommands[c.pick(20)];
    for (int k = c.pick(8); k > 0; --k) d += number(c) + " ";
  }
  return d;
}

std::string transform(Choices& c) {
  switch (c.pick(8)) {
    case 0:
      return "translate(" + number(c) + "," + number(c) + ")";
    case 1:
      return "scale(" + number(c) + ")";
    case 2:
      return "rotate(" + number(c) + ")";
    case 5:
      return "translate(" + number(c) + " " + number(c) + ") scale(" + number(c) + ")";
    case 6:
      return "rotate(" + number(c) + " " + number(c) + " " + number(c) + ")";
    case 3:
      return "matrix(" + number(c) + "," + number(c) + "," + number(c) + "," + number(c) + ",0,0)";
    case 4:
      return "skewX(" + number(c) + ")";
    default:
      return "";
  }
}

// One element of an SVG document, nested up to a few levels, built from the choices: the
// fuzzer's coverage of these branches steers it over the kinds of content the loader meets.
// Mostly what the art holds, which the art check lets through to the SVG library; now and then
// what it refuses (references, masks, filters, patterns, text, images).
std::string element(Choices& c, int depth) {
  const std::string common =
      " fill=\"" + paint(c) + "\" fill-opacity=\"" + fraction(c) + "\" transform=\"" + transform(c) + "\"";
  auto children = [&] {
    std::string out;
    for (int n = depth > 3 ? 0 : c.pick(4); n > 0 && !c.done(); --n) out += element(c, depth + 1);
    return out;
  };
  // The first seven kinds are what the art holds; the rest the art check refuses.
  switch (c.pick(16) ? c.pick(7) : c.pick(14)) {
    case 0:
      return "<rect x=\"" + number(c) + "\" y=\"" + number(c) + "\" width=\"" + length(c) + "\" height=\"" +
             length(c) + "\" rx=\"" + length(c) + "\"" + common + "/>";
    case 1:
      return "<circle cx=\"" + number(c) + "\" cy=\"" + number(c) + "\" r=\"" + length(c) + "\"" + common +
             "/>";
    case 2:
      return "<ellipse cx=\"" + number(c) + "\" cy=\"" + number(c) + "\" rx=\"" + length(c) + "\" ry=\"" +
             length(c) + "\"" + common + "/>";
    case 3:
      return "<path d=\"" + path_data(c) + "\"" + common + " stroke=\"" + paint(c) + "\" stroke-width=\"" +
             number(c) + "\"/>";
    case 4:
      return "<g" + common + ">" + children() + "</g>";
    case 5:
      return "<linearGradient id=\"p" + std::to_string(c.pick(2)) + "\" x2=\"" + number(c) +
             "\"><stop offset=\"" + fraction(c) +
             "\" stop-color=\"#fff\"/><stop offset=\"1\" stop-opacity=\"" + fraction(c) +
             "\"/></linearGradient>";
    case 6:
      return "<clipPath id=\"p" + std::to_string(c.pick(2)) + "\">" + children() +
             "</clipPath><g clip-path=\"url(#p0)\">" + children() + "</g>";
    case 7:
      return "<use xlink:href=\"#" + std::string(c.pick(2) ? "d" : "p0") + "\" x=\"" + number(c) + "\"/>";
    case 8:
      return "<radialGradient id=\"p" + std::to_string(c.pick(2)) + "\" r=\"" + length(c) + "\" href=\"#p" +
             std::to_string(c.pick(2)) + "\"><stop offset=\"0\" stop-color=\"#000\"/></radialGradient>";
    case 9:
      return "<mask id=\"p" + std::to_string(c.pick(2)) + "\">" + children() +
             "</mask><g mask=\"url(#p1)\">" + children() + "</g>";
    case 10:
      return "<filter id=\"p" + std::to_string(c.pick(2)) + "\"><feGaussianBlur stdDeviation=\"" + number(c) +
             "\"/></filter><g filter=\"url(#p0)\">" + children() + "</g>";
    case 11:
      return "<pattern id=\"p" + std::to_string(c.pick(2)) + "\" width=\"" + length(c) + "\" height=\"" +
             number(c) + "\">" + children() + "</pattern>";
    case 12:
      return "<text x=\"" + number(c) + "\" font-size=\"" + number(c) + "\">A&amp;b</text>";
    default:
      return "<image width=\"10\" height=\"10\" href=\"" +
             std::string(c.pick(2) ? "../../etc/passwd" : "f.svg") + "\"/>";
  }
}

// Half the inputs are taken as they come; the other half build a well-formed document.
std::string document(const uint8_t* data, size_t size) {
  if (size == 0 || data[0] % 2 == 0) return std::string(reinterpret_cast<const char*>(data), size);
  Choices c(data + 1, size - 1);
  std::string body;
  while (!c.done() && body.size() < 20000) {
    const bool drawing = c.pick(3) != 0;
    body += drawing ? "<g id=\"d\">" + element(c, 0) + "</g>" : element(c, 0);
  }
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "width=\"540\" "
         "height=\"960\" overflow=\"visible\">" +
         body + "</svg>";
}

}  // namespace

int fuzz_svg(const uint8_t* data, size_t size) {
  {
    const std::string text = document(data, size);
    std::ofstream out(scratch() / "art" / "f.svg", std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  render::SvgLibrary lib(scratch());
  if (auto fault = lib.check("art/f.svg", "d")) {
    if (fault->find("'art/f.svg'") == std::string::npos) __builtin_trap();  // every refusal names its file
    return 0;
  }
  // The window is the largest screen the game draws on; what lies outside is never rastered.
  const render::PixelRect screen{0, 0, 1080, 1920};
  for (double scale : {1.0, 2.0}) {
    try {
      lib.ink("art/f.svg", "d");
      render::Raster r = lib.rasterize("art/f.svg", "d", scale, scale, 0.25, 0.5, &screen);
      if (r.surface) cairo_surface_destroy(r.surface);
    } catch (const std::runtime_error& e) {
      if (std::string(e.what()).empty()) __builtin_trap();
    }
  }
  return 0;
}

#ifdef DRESSUP_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_svg(data, size);
}
#endif
