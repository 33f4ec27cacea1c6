// The game in a web page: the page's device, the painter and the game, wired together. The page
// (loader.js) has fetched the start-up file, the manifest with the ink table, before main runs;
// main reads it and returns, the game is built and started on the page's next turns, and the
// page's event loop plays it from then on.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/game.h"
#include "app/links.h"
#include "platform/game_loop.h"
#include "platform/ogg_pages.h"
#include "platform/web/page.h"
#include "platform/web/web_device.h"
#include "platform/web/web_painter.h"
#include "scene/manifest.h"

namespace {

// A page has room for a few lines; the first faults say what is wrong.
constexpr int kFaultsShown = 5;

// Copied straight from the page's bytes: through a file, the launch also ran (and compiled) the
// file system's and the streams' code.
std::vector<uint8_t> manifest_bytes() {
  std::vector<uint8_t> bytes(dressup_manifest_size());
  dressup_manifest_copy(bytes.data());
  return bytes;
}

// Everything of one run; it lives as long as the page.
struct WebGame {
  platform::web::WebPainter painter;
  platform::web::WebPicture picture{painter};
  platform::web::WebDevice device;
  std::unique_ptr<app::Game> game;

  // The catalog goes to the game whole (a copy of it cost the launch some 2 ms); the art's check
  // reads the game's.
  WebGame(scene::Catalog catalog, const scene::CborValue& ink_table, const std::string& arch)
      : painter(catalog, ink_table), device({.banner_url = app::links().site}, arch) {
    game = std::make_unique<app::Game>(std::move(catalog), device.platform(picture));
  }
  [[nodiscard]] const std::map<std::string, scene::Drawing>& drawings() const {
    return game->catalog().drawings();
  }
};

WebGame* the_game = nullptr;

// Asks the page for every art file and, once all are in, checks that each holds its drawings,
// as the desktop checks them while the logo plays.
void check_art() {
  std::set<std::string> files;
  for (const auto& [id, d] : the_game->drawings()) files.insert(d.file);
  std::string list;
  for (const auto& f : files) list += f + "\n";
  dressup_check_art(list.c_str());
}

}  // namespace

extern "C" {

/// One turn of the game's loop (an animation frame or a timer).
EMSCRIPTEN_KEEPALIVE void web_turn() {
  if (the_game) the_game->device.turn();
}

/// The pointer on the canvas (see WebDevice::pointer).
EMSCRIPTEN_KEEPALIVE void web_pointer(int kind, double x, double y, int input_waits) {
  if (the_game) the_game->device.pointer(kind, x, y, input_waits != 0);
}

/// The canvas's size in device pixels.
EMSCRIPTEN_KEEPALIVE void web_resize(int width, int height) {
  if (the_game) the_game->device.resize(width, height);
}

/// The page was shown (1) or hidden (0).
EMSCRIPTEN_KEEPALIVE void web_visible(int visible) {
  if (the_game) the_game->device.set_visible(visible != 0);
}

/// The browser's or the phone's back.
EMSCRIPTEN_KEEPALIVE void web_back() {
  if (the_game) the_game->device.back();
}

/// The screen planned and drawn anew, whole, as if nothing were on it: the canvas lost what it
/// showed, or the test hook compares the two.
EMSCRIPTEN_KEEPALIVE void web_redraw() {
  if (the_game) the_game->device.redraw();
}

/// A raster asked for is made (ok) or could not be.
EMSCRIPTEN_KEEPALIVE void web_raster_done(int handle, int ok) {
  if (the_game) the_game->painter.raster_done(handle, ok != 0);
}

/// An encoded picture (bytes malloc'd by the page, freed here), or none.
EMSCRIPTEN_KEEPALIVE void web_encoded(int id, uint8_t* bytes, int size) {
  std::vector<uint8_t> jpeg(bytes, bytes + (size > 0 ? size : 0));
  std::free(bytes);
  if (the_game) the_game->painter.encoded(id, std::move(jpeg));
  web_turn();
}

/// Why the tune's bytes are cut short, or null when they are whole; the text lives until the next
/// call.
EMSCRIPTEN_KEEPALIVE const char* web_tune_cut_short(const char* bytes, int size) {
  static std::string why;
  const auto cut = platform::ogg_cut_short(std::string_view(bytes, size > 0 ? size : 0));
  if (!cut) return nullptr;
  why = *cut;
  return why.c_str();
}

/// Every art file is in (those that could not load have said so on the page).
EMSCRIPTEN_KEEPALIVE void web_art_checked() {
  if (!the_game) return;
  std::string faults;
  int count = 0;
  for (const auto& [id, d] : the_game->drawings())
    if (dressup_has_drawing(d.file.c_str(), d.id.c_str()) == 0 && ++count <= kFaultsShown)
      faults +=
          std::string(faults.empty() ? "" : "\n") + "art file '" + d.file + "' has no drawing '" + d.id + "'";
  if (count > kFaultsShown) faults += "\nand " + std::to_string(count - kFaultsShown) + " more";
  if (count > 0) the_game->device.fail(faults);
}

}  // extern "C"

namespace {

// The start-up in three turns of the page's event loop, so that none is a long task that holds up
// the page (its painters start meanwhile, its files come in): the manifest read, the game built,
// the game started.
struct Starting {
  std::unique_ptr<scene::CborDocument> doc;
  std::optional<scene::Catalog> catalog;
  std::string arch;
};

// Runs a step; a fault ends the start-up, named on the page.
template <class Step>
void start_step(Starting* s, Step step) {
  try {
    step(*s);
  } catch (const std::exception& e) {
    dressup_fail(e.what());
    delete s;
  }
}

void start_game(void* arg) {
  start_step(static_cast<Starting*>(arg), [](Starting& s) {
    the_game->game->start();
    the_game->device.run(the_game->game->scene(), the_game->painter, check_art);
    delete &s;
  });
}

void build_game(void* arg) {
  start_step(static_cast<Starting*>(arg), [](Starting& s) {
    const auto inks = s.doc->root().find("ink");
    if (!inks || !inks->is_object()) throw scene::ManifestError("manifest.cbor: has no 'ink' table");
    the_game = new WebGame(std::move(*s.catalog), *inks, s.arch);
    s.doc.reset();
    s.catalog.reset();
    emscripten_async_call(start_game, &s, 0);
  });
}

}  // namespace

int main(int argc, char** argv) {
  auto* s = new Starting{nullptr, std::nullopt, argc > 1 ? argv[1] : ""};
  start_step(s, [](Starting& s) {
    // The art files are fetched as they are needed, and each is checked once it is in.
    s.doc.reset(new scene::CborDocument(scene::cbor_manifest(manifest_bytes(), "manifest.cbor")));
    s.catalog.emplace(scene::parse_manifest(*s.doc, "manifest.cbor"));
    platform::require_house_ads(*s.catalog);
    emscripten_async_call(build_game, &s, 0);
  });
  return 0;
}
