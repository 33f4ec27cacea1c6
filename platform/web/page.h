#pragma once
// What the page (library.js, pre.js) does for the C++ side: each call is one of the browser's
// APIs. Handles name the page's rasters and canvases; targets name canvases being painted
// (0 is the screen).
#include <cstddef>
#include <cstdint>

extern "C" {
/// The size in bytes of the manifest the page fetched for the start-up.
size_t dressup_manifest_size();
/// Copies the manifest's bytes into `into` (dressup_manifest_size() of them); the page lets its
/// own go.
void dressup_manifest_copy(uint8_t* into);
/// Writes a line to the browser's console.
void dressup_log(const char* text);
/// Shows the one message of a fault on the page.
void dressup_fail(const char* message);
/// Runs a turn of the game after delay_ms (sooner if already asked for).
void dressup_wake(double delay_ms);
/// Runs a turn of the game at the next animation frame.
void dressup_request_frame();
/// Names the page and its canvas for the player and for accessibility.
void dressup_set_title(const char* name);
/// Shows the pointing hand (1) or the arrow (0) over the canvas.
void dressup_set_cursor(int hand);
/// Puts an entry of the game's own on the page's history, so that back reaches the game.
void dressup_arm_back();
/// Leaves the game as far as the browser lets a page.
void dressup_exit();
/// Opens an address in a new window that gets no handle on the game.
void dressup_open_url(const char* url);
/// Offers bytes as a file under a name (the page's one save path).
void dressup_save(const uint8_t* bytes, size_t size, const char* name);
/// Fetches and decodes a tune, so that it can play at once when asked.
void dressup_load_music(const char* file);
/// Plays a tune on a channel of its own, looped, once the browser lets sound start.
void dressup_play_music(int channel, const char* file, double start_ms, int loops);
/// Sets a channel's volume, 0 to 1.
void dressup_set_volume(int channel, double volume);
/// Starts listening to the canvas and the page.
void dressup_attach();
/// Makes a raster of a drawing: scaled, its origin at (tx, ty) of a width x height bitmap.
void dressup_raster(int handle, const char* file, const char* id, double sx, double sy, double tx, double ty,
                    int width, int height);
/// Forgets a raster.
void dressup_release(int handle);
/// Makes a copy of a raster filled with one colour (0..255 a channel) through its alpha.
void dressup_tint(int handle, int source, double r, double g, double b);
/// Copies a raster's unpremultiplied RGBA pixels into memory.
void dressup_read_pixels(int source, uint8_t* rgba);
/// Makes a raster of unpremultiplied RGBA pixels.
void dressup_from_pixels(int handle, const uint8_t* rgba, int width, int height);
/// Starts painting a target of width x height pixels; 0 when it does not hold what was last
/// painted into it (made, resized or its context lost since), else 1.
int dressup_begin(int target, int width, int height);
/// Fills a rectangle of a target with an opaque colour.
void dressup_fill(int target, int x, int y, int width, int height, int r, int g, int b);
/// Cuts what follows on a target to `count` rectangles (x, y, width, height each), until
/// dressup_unclip.
void dressup_clip_rects(int target, const int* xywh, int count);
/// Ends the cut of dressup_clip_rects.
void dressup_unclip(int target);
/// Draws a raster 1:1 with its top-left pixel at (x, y), at an alpha.
void dressup_draw(int target, int handle, int x, int y, double alpha);
/// Draws a raster stretched over the rectangle (x, y, width, height), at an alpha.
void dressup_draw_scaled(int target, int handle, double x, double y, double width, double height,
                         double alpha);
/// Whether runs of layers stretched alike are composed before they are stretched (1), or each
/// layer is stretched on its own (0: the tests compare the two).
int dressup_composes_runs();
/// Starts composing layers on the page's run canvas (target -1), cleared to width x height
/// transparent pixels.
void dressup_run_begin(int width, int height);
/// Draws the run canvas's width x height pixels stretched over the rectangle (x, y, w, h).
void dressup_run_end(int target, double x, double y, double width, double height);
/// Tells the page's test hook that a frame is on the screen, every drawing from its own raster
/// (sharp) or some stretched from another's, and how many of its pixels were drawn again.
void dressup_shown(int sharp, double drawn);
/// Tells the page's test hook that a new frame waits for its rasters while the last one stays.
void dressup_held();
/// Encodes a target as JPEG and hands the bytes to web_encoded(id, ...) later.
void dressup_encode(int target, int quality, int id);
/// Fetches and parses every art file, then calls web_art_checked().
void dressup_check_art(const char* files);
/// Whether a fetched art file holds a drawing: 1, 0, or -1 when the file could not be had.
int dressup_has_drawing(const char* file, const char* id);
}
