#pragma once
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/picture.h"
#include "scene/catalog.h"
#include "scene/clip.h"

namespace render {

/// Draws clip trees from their vector art: each drawing is rasterised by librsvg at the device
/// scale it is shown at, cached (bounded by bytes), and composited 1:1 at whole device pixels.
class Renderer {
 public:
  /// Opens the drawings' SVG files lazily; throws std::runtime_error naming a file that cannot
  /// be parsed or a drawing id it lacks, the first time that drawing is needed.
  Renderer(const scene::Catalog& catalog, std::filesystem::path assets_dir, size_t cache_bytes = 128u << 20);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws `clip` and everything visible inside it onto target: a point (x, y) of the clip's own
  /// coordinates lands on device pixel (offset_x + x * scale, offset_y + y * scale). The clip's
  /// own pose, visibility and colour settings are not applied. `held`, if inside, draws pressed.
  void draw(const scene::Clip& clip, cairo_surface_t* target, double scale, double offset_x, double offset_y,
            const scene::Clip* held = nullptr);

  /// Checks that every drawing of the catalog can be found in its file; one message per fault.
  [[nodiscard]] std::vector<std::string> verify_drawings();

  /// Bytes held by cached rasters now.
  [[nodiscard]] size_t cache_bytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Encodes an ARGB32 surface as baseline JPEG (4:4:4) at the given quality.
std::vector<uint8_t> encode_jpeg(cairo_surface_t* surface, int quality);

/// The picture service on top of a renderer: white background, clip in its own coordinates.
class RendererPicture : public platform::Picture {
 public:
  explicit RendererPicture(Renderer& r) : renderer_(&r) {}
  std::vector<uint8_t> capture_jpeg(const scene::Clip& clip, int width, int height, int quality) override;

 private:
  Renderer* renderer_;
};

}  // namespace render
