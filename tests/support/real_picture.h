#pragma once
// Saves that draw through the renderer, for the tests that look at a saved picture itself.
#include <filesystem>
#include <memory>

#include "platform/picture.h"
#include "scene/catalog.h"

#ifdef DRESSUP_HAVE_RENDER
namespace render {
class Renderer;
class RendererPicture;
}  // namespace render
#endif

namespace testing_support {

/// A renderer over its own copy of a catalog, and the picture that saves through it.
class RealPicture {
 public:
  /// Throws std::logic_error in a build without the renderer.
  RealPicture(const scene::Catalog& catalog, const std::filesystem::path& assets);
  ~RealPicture();
  RealPicture(const RealPicture&) = delete;
  RealPicture& operator=(const RealPicture&) = delete;

  [[nodiscard]] platform::Picture* picture();
#ifdef DRESSUP_HAVE_RENDER
  [[nodiscard]] render::Renderer* renderer() {
    return renderer_.get();
  }
#endif

 private:
#ifdef DRESSUP_HAVE_RENDER
  scene::Catalog catalog_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<render::RendererPicture> picture_;
#endif
};

}  // namespace testing_support
