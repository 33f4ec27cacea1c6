#pragma once
#include <cstdint>
#include <vector>

namespace scene {
class Clip;
}

namespace platform {

/// Drawing a clip subtree into a bitmap and encoding it.
class Picture {
 public:
  virtual ~Picture() = default;
  /// Draws the clip in its own coordinates (the transforms, tints and visibility inside it
  /// applied, none of its own) over a width x height image of opaque white, cut at the image's
  /// edges, and returns it encoded as JPEG at the given quality (1 to 100).
  virtual std::vector<uint8_t> capture_jpeg(const scene::Clip& clip, int width, int height, int quality) = 0;
};

}  // namespace platform
