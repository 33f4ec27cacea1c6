// Feeds arbitrary bytes to the manifest loader and, when they load, builds and runs the tree:
// a broken file must be refused with a message, and an accepted one must never break the engine.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scene/manifest.h"
#include "scene/scene.h"
#include "tests/fuzz/fuzz_targets.h"

int fuzz_manifest(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  scene::Catalog cat;
  try {
    cat = scene::parse_manifest(text, "fuzz.json");
  } catch (const scene::ManifestError& e) {
    if (std::string(e.what()).rfind("fuzz.json: ", 0) != 0) __builtin_trap();  // every refusal names its file
    return 0;
  }
  scene::Scene s(cat);
  s.start();
  for (int i = 0; i < 8; ++i) {
    s.tick();
    s.pointer_down(i * 13.0, i * 7.0);
    s.pointer_up(i * 13.0, i * 7.0);
  }
  for (const auto& k : s.root().children()) k->show_frame(k->current_frame() + 1);
  return 0;
}

#ifdef DRESSUP_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_manifest(data, size);
}
#endif
