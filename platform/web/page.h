#pragma once
// What the page (library.js) does for the C++ side: each call is one of the browser's APIs.
#include <cstddef>
#include <cstdint>

extern "C" {
// Services.
void dressup_log(const char* text);
void dressup_fail(const char* message);
void dressup_wake(double delay_ms);
void dressup_request_frame();
void dressup_set_title(const char* name);
void dressup_set_cursor(int hand);
void dressup_arm_back();
void dressup_exit();
void dressup_open_url(const char* url);
void dressup_save(const uint8_t* bytes, size_t size, const char* name);
void dressup_load_music(const char* file);
void dressup_play_music(int channel, const char* file, double start_ms, int loops);
void dressup_set_volume(int channel, double volume);
void dressup_attach();
// Drawings and canvases.
void dressup_raster(int handle, const char* file, const char* id, double sx, double sy, double tx, double ty,
                    int width, int height);
void dressup_release(int handle);
void dressup_tint(int handle, int source, double r, double g, double b);
void dressup_read_pixels(int source, uint8_t* rgba);
void dressup_from_pixels(int handle, const uint8_t* rgba, int width, int height);
void dressup_begin(int target, int width, int height);
void dressup_fill(int target, int x, int y, int width, int height, int r, int g, int b);
void dressup_clip(int target, int x, int y, int width, int height);
void dressup_unclip(int target);
void dressup_draw(int target, int handle, int x, int y, double alpha);
void dressup_encode(int target, int quality, int id);
void dressup_check_art(const char* files);
int dressup_has_drawing(const char* file, const char* id);
}
