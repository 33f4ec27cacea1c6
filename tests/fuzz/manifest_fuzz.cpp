// Feeds arbitrary bytes to the manifest loader and, when they load, builds and runs the tree:
// a broken file must be refused with a message, and an accepted one must never break the engine.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/manifest.h"
#include "scene/scene.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

// Builds an accepted catalog into a scene and drives it a little.
void drive(const scene::Catalog& cat) {
  scene::Scene s(cat);
  s.start();
  for (int i = 0; i < 8; ++i) {
    s.tick();
    s.pointer_down(i * 13.0, i * 7.0);
    s.pointer_up(i * 13.0, i * 7.0);
  }
  for (const auto& k : s.root().children()) k->show_frame(k->current_frame() + 1);
}

}  // namespace

// The same bytes go through both forms of the manifest: as JSON text, and as the CBOR the web
// build packs (the seeds ending in .cbor are that form).
int fuzz_manifest(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    drive(scene::parse_manifest(text, "fuzz.json"));
  } catch (const scene::ManifestError& e) {
    if (std::string(e.what()).rfind("fuzz.json: ", 0) != 0) __builtin_trap();  // every refusal names its file
  }
  try {
    const scene::CborDocument doc = scene::cbor_manifest({data, data + size}, "fuzz.cbor");
    drive(scene::parse_manifest(doc, "fuzz.cbor"));
  } catch (const scene::ManifestError& e) {
    if (std::string(e.what()).rfind("fuzz.cbor: ", 0) != 0) __builtin_trap();
  }
  return 0;
}

#ifdef DRESSUP_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_manifest(data, size);
}
#endif
