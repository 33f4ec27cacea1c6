/*
 * Compresses a cairo ARGB32 image surface to JPEG bytes in memory, reading the surface's own
 * pixels without an intermediate copy. Bad arguments and encoder failures come out as exceptions,
 * and the surface stays the caller's.
 */
#include <turbojpeg.h>

#include <stdexcept>
#include <string>

#include "render/renderer.h"

namespace render {

std::vector<uint8_t> encode_jpeg(cairo_surface_t* surface, int quality) {
  if (quality < 1 || quality > 100) throw std::invalid_argument("JPEG quality must be 1 to 100");
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
    throw std::invalid_argument("only ARGB32 image surfaces are encoded");
  // Drawing still pending in cairo must reach the pixel memory before it is read directly.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // A cairo ARGB32 pixel is one native-endian word: B, G, R, A in memory on little-endian hosts.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  constexpr int kPixelFormat = TJPF_BGRA;
#else
  constexpr int kPixelFormat = TJPF_ARGB;
#endif
  tjhandle tj = tjInitCompress();
  if (!tj) throw std::runtime_error("the JPEG encoder cannot start");
  // A null pointer with size 0 lets TurboJPEG allocate the output itself, so it must be released
  // with tjFree.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const int rc =
      tjCompress2(tj, data, w, stride, h, kPixelFormat, &out, &size, TJSAMP_444, quality, TJFLAG_ACCURATEDCT);
  // The message is copied now because it belongs to the handle destroyed next.
  std::string error = rc != 0 ? tjGetErrorStr2(tj) : "";
  tjDestroy(tj);
  if (rc != 0) {
    tjFree(out);
    throw std::runtime_error("JPEG encoding failed: " + error);
  }
  std::vector<uint8_t> bytes(out, out + size);
  tjFree(out);
  return bytes;
}

}  // namespace render
