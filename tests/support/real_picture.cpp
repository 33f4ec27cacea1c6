/*
 * Makes a renderer and a picture that saves through it; without DRESSUP_HAVE_RENDER the
 * constructor throws, so no object exists.
 */
#include "tests/support/real_picture.h"

#include <stdexcept>

#ifdef DRESSUP_HAVE_RENDER
#include "render/renderer.h"
#endif

namespace testing_support {

#ifdef DRESSUP_HAVE_RENDER
RealPicture::RealPicture(const scene::Catalog& catalog, const std::filesystem::path& assets)
    : catalog_(catalog) {
  // Takes the member copy, so the renderer never refers to the caller's catalog.
  renderer_ = std::make_unique<render::Renderer>(catalog_, assets);
  picture_ = std::make_unique<render::RendererPicture>(*renderer_);
}
#else
RealPicture::RealPicture(const scene::Catalog&, const std::filesystem::path&) {
  throw std::logic_error("a real picture needs the renderer, which this build lacks");
}
#endif

// Defaulted here because the unique_ptr members need complete types, which the header only
// forward-declares.
RealPicture::~RealPicture() = default;

platform::Picture* RealPicture::picture() {
#ifdef DRESSUP_HAVE_RENDER
  return picture_.get();
#else
  return nullptr;
#endif
}

}  // namespace testing_support
