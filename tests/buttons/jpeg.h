/*
 * Decodes JPEG bytes into a tightly packed RGB array through TurboJPEG and compares single pixels
 * within a tolerance. A header or a body that fails to decode throws, so a test does not go on
 * with a half-read picture. The quantisation tables are read straight from the file's segments
 * instead, since decoded pixels do not tell the quality.
 */
#pragma once
// Decoding the saved pictures in tests.
#include <turbojpeg.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace buttons_test {

struct Rgb {
  int r, g, b;
};

struct Decoded {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // Rows follow each other without padding, three bytes a pixel: at width 540, (2, 1) starts at
  // byte (540 + 2) * 3 = 1626. x and y must lie inside the picture.
  [[nodiscard]] Rgb at(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

inline Decoded decode(const std::vector<uint8_t>& jpeg) {
  Decoded d;
  tjhandle tj = tjInitDecompress();
  int subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(tj, jpeg.data(), jpeg.size(), &d.width, &d.height, &subsampling, &colourspace) !=
      0) {
    tjDestroy(tj);
    throw std::runtime_error("not a JPEG");
  }
  d.rgb.resize(static_cast<size_t>(d.width) * d.height * 3);
  const int rc = tjDecompress2(tj, jpeg.data(), jpeg.size(), d.rgb.data(), d.width, 0, d.height, TJPF_RGB, 0);
  tjDestroy(tj);
  if (rc != 0) throw std::runtime_error("JPEG does not decode");
  return d;
}

// Every quantisation table entry of the file; quality 100 makes each of them 1.
inline std::vector<int> quantisation_entries(const std::vector<uint8_t>& jpeg) {
  std::vector<int> out;
  for (size_t i = 2; i + 4 <= jpeg.size();) {
    if (jpeg[i] != 0xFF) break;
    const int marker = jpeg[i + 1];
    const size_t len = (static_cast<size_t>(jpeg[i + 2]) << 8) | jpeg[i + 3];
    if (marker == 0xDA) break;  // image data follows
    if (marker == 0xDB)
      for (size_t p = i + 4; p < i + 2 + len && p + 129 <= jpeg.size();) {
        const bool wide = (jpeg[p] >> 4) != 0;
        ++p;
        for (int k = 0; k < 64; ++k, p += wide ? 2 : 1)
          out.push_back(wide ? (jpeg[p] << 8) | jpeg[p + 1] : jpeg[p]);
      }
    // The length counts its own two bytes but not the two marker bytes, hence the 2 added.
    i += 2 + len;
  }
  return out;
}

/// Within a tolerance on each channel: JPEG keeps colours close, not exact.
inline bool near(Rgb a, Rgb b, int tolerance = 4) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

inline constexpr Rgb kWhite{255, 255, 255};

}  // namespace buttons_test
