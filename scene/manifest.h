#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>

#include <cstdint>
#include <vector>

#include "scene/catalog.h"
#include "scene/cbor.h"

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

/// The manifest's CBOR form (the web build's, made from the JSON when the game is built),
/// checked as CBOR; throws ManifestError naming the file when it is damaged or cut short.
CborDocument cbor_manifest(std::vector<uint8_t> bytes, const std::string& file);

/// Reads a manifest from its CBOR form: the same catalog, checks and messages as the JSON.
Catalog parse_manifest(const CborDocument& doc, const std::string& file,
                       const std::filesystem::path& assets_dir = {});

/// Reads and checks the manifest's CBOR form in `file` (packed from manifest.json when the game
/// is built), its drawings' files checked for in assets_dir; throws ManifestError naming the
/// file when it is missing, damaged or cut short.
Catalog load_packed_manifest(const std::filesystem::path& file, const std::filesystem::path& assets_dir);

}  // namespace scene
