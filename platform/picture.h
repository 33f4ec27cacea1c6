#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace scene {
class Clip;
}

namespace platform {

/// Far beyond any picture the game saves; keeps a mistaken size from asking for gigabytes.
constexpr int kMaxPictureSide = 16384;

/// Throws std::invalid_argument for a picture size that no backend draws.
inline void require_picture_size(int width, int height) {
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
    throw std::invalid_argument("a picture must be 1 to 16384 pixels wide and high");
}

/// Drawing a clip subtree into a bitmap and encoding it.
class Picture {
 public:
  virtual ~Picture() = default;
  using JpegDone = std::function<void(std::vector<uint8_t>)>;
  /// Draws the clip in its own coordinates (the transforms, tints and visibility inside it
  /// applied, none of its own) over a width x height image of opaque white, cut at the image's
  /// edges, and hands it to `done` encoded as JPEG at the given quality (1 to 100). What is drawn
  /// is the tree as it stands during this call; `done` runs within the call where every raster
  /// is at hand, else on a later turn of the event loop once they all are (a browser decodes
  /// its drawings in the background), never with a picture that misses one.
  virtual void capture_jpeg(const scene::Clip& clip, int width, int height, int quality, JpegDone done) = 0;
};

}  // namespace platform
