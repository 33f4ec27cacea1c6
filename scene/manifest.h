#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>

#include "scene/catalog.h"

namespace scene {

/// A manifest that cannot be used; the message names the file, the clip class and the fault.
struct ManifestError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Reads and checks assets_dir/manifest.json (structure, spans, references, drawing files).
Catalog load_manifest(const std::filesystem::path& assets_dir);

/// Parses manifest text; file names the source in messages, assets_dir (if not empty) is where
/// the drawings' files are checked for.
Catalog parse_manifest(const std::string& text, const std::string& file,
                       const std::filesystem::path& assets_dir = {});

}  // namespace scene
