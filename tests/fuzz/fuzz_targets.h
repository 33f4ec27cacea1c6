#pragma once
// The fuzz targets, callable from the libFuzzer entry points and from the regression test.
#include <cstddef>
#include <cstdint>

/// Loads the bytes as a manifest and, when accepted, builds and drives the tree.
int fuzz_manifest(const uint8_t* data, size_t size);
/// Loads the bytes as an art file and, when it holds the drawing "d", measures and draws it.
int fuzz_svg(const uint8_t* data, size_t size);
