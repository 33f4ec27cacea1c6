#include "platform/ogg_pages.h"

namespace platform {

std::optional<std::string> ogg_cut_short(std::string_view bytes) {
  // A page: "OggS", version, flags, granule (8), serial (4), sequence (4), checksum (4), the
  // number of segments, their lengths, then the segments.
  constexpr size_t kHeader = 27;
  constexpr unsigned char kLastPage = 0x04;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  size_t at = 0;
  bool ended = false;
  while (at < bytes.size() && bytes.compare(at, 4, "OggS") == 0) {
    if (bytes.size() - at < kHeader) return "the file ends inside a page's header";
    const size_t segments = byte(at + 26);
    if (bytes.size() - at - kHeader < segments) return "the file ends inside a page's header";
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += byte(at + kHeader + i);
    const size_t next = at + kHeader + segments + body;
    if (next > bytes.size()) return "the file ends inside a page";
    ended = (byte(at + 5) & kLastPage) != 0;
    at = next;
  }
  if (at == 0) return std::nullopt;  // not an Ogg file: the decoder says what it makes of it
  if (!ended) return "the file ends before the stream does";
  return std::nullopt;
}

}  // namespace platform
