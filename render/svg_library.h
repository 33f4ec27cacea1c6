#pragma once
#include <cairo.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "render/walk.h"

typedef struct _RsvgHandle RsvgHandle;

namespace render {

/// A raster of one drawing and where it lands: its top-left pixel goes to (placement + left, top).
struct Raster {
  cairo_surface_t* surface = nullptr;  ///< nullptr when the drawing has no ink
  int left = 0, top = 0;
};

/// A drawing's vector commands, recorded at a device scale and phase and cut to the pixels that
/// show (relative to the placement pixel). Making its pixels needs no parsed art, so any thread
/// can replay it. Art that cannot be recorded comes already made, as `raster`.
struct Recording {
  cairo_surface_t* commands = nullptr;  ///< a recording surface, or nullptr
  PixelRect rect;
  Raster raster;
  Recording() = default;
  ~Recording();
  Recording(Recording&& o) noexcept;
  Recording& operator=(Recording&& o) noexcept;
};

/// The SVG files of the art, each parsed once on first use, and the drawings inside them.
///
/// A drawing is a `<g id>` of a file, in the coordinates of the clip it is placed in. It is
/// rendered as a layer of the whole document (so the root's coordinates stand) through a
/// translation and scale of our own; the root element lets content overflow, so negative
/// coordinates render too.
class SvgLibrary {
 public:
  explicit SvgLibrary(std::filesystem::path assets_dir) : assets_dir_(std::move(assets_dir)) {}
  ~SvgLibrary();
  SvgLibrary(const SvgLibrary&) = delete;
  SvgLibrary& operator=(const SvgLibrary&) = delete;

  /// The ink bounds of a drawing in its own coordinates (empty when it draws nothing); throws
  /// std::runtime_error naming the file for an unreadable file or a missing id.
  const Box& ink(const std::string& file, const std::string& id);
  /// Renders a drawing at scale (sx, sy), its origin at the sub-pixel phase (px, py) of the
  /// placement pixel, covering its ink, or only the part of it inside `window` (pixels relative
  /// to the placement pixel) when given. Fully transparent borders are cut off, so the raster is
  /// no larger than what it shows (ink boxes can be far too large: clip paths do not shrink them).
  /// The surface is new (the caller owns it). Throws like ink().
  Raster rasterize(const std::string& file, const std::string& id, double sx, double sy, double px, double py,
                   const PixelRect* window = nullptr);
  /// The first half of rasterize(): the parsed art's part, on the thread that owns this library.
  Recording record(const std::string& file, const std::string& id, double sx, double sy, double px, double py,
                   const PixelRect* window = nullptr);
  /// The second half: the pixels of a recording (the caller owns the surface), on any thread;
  /// `id` names the drawing in a message.
  static Raster replay(Recording&& recording, const std::string& id);
  /// Parses a file now, if it is not yet (a fault is kept for the file's first use).
  void preload(const std::string& file) { open(file); }
  /// Whether the file has been opened, readable or not.
  [[nodiscard]] bool opened(const std::string& file) const { return files_.count(file) != 0; }
  /// Takes over the files that another library has opened and this one has not, so that a file
  /// can be parsed into a library of its own without holding the lock of the one that keeps it.
  void adopt(SvgLibrary& other) { files_.merge(other.files_); }
  /// Whether the file can be read and holds the id; otherwise a message naming both.
  std::optional<std::string> check(const std::string& file, const std::string& id);
  /// Why the file cannot be read at all, naming it; empty when it can.
  std::optional<std::string> file_fault(const std::string& file);

 private:
  struct File {
    RsvgHandle* handle = nullptr;
    std::string error;  // set when the file cannot be used
    double width = 0, height = 0;
    bool effects = false;  // filters, masks, images or patterns: drawn without recording
    std::map<std::string, Box> inks;
  };
  File& open(const std::string& file);
  File& usable(const std::string& file, const std::string& id);

  std::filesystem::path assets_dir_;
  std::map<std::string, File> files_;
};

}  // namespace render
