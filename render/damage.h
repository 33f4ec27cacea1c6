#pragma once
// Which pixels of the screen a new frame changes: the screen is drawn again only there, and only
// those pixels are handed to the display. Nothing here draws.
#include <vector>

#include "render/walk.h"

namespace render {

/// Whether two items paint the same pixels alike: the same raster (drawing, scale, phase and
/// window, painted from the same source) at the same placement pixel, with the same colour
/// settings (a held control's darkening among them).
[[nodiscard]] bool same_paint(const DrawItem& a, const DrawItem& b);

/// The device pixels of the screen that an item of a plan can paint, cut to the game's area.
[[nodiscard]] PixelRect screen_box(const ScreenPlan& plan, const DrawItem& item);

/// At most this many rectangles are drawn again for one frame; more are joined.
constexpr size_t kMostDamageRects = 8;

/// Adds to rects (as add_damage() does) the rectangles of a screen where `after` may paint other
/// pixels than `before` did: the boxes of the items that only one of them paints. Items are
/// matched in painting order (the longest run of items both paint alike), so an item that
/// changes places with one it overlaps counts as changed. Every pixel outside the rectangles
/// comes out the same from both plans. False when only the whole screen will do: the game's
/// area or the viewport differ, or the lists are too long to match at a reasonable cost.
[[nodiscard]] bool add_changes(const ScreenPlan& before, const ScreenPlan& after,
                               std::vector<PixelRect>& rects);

/// The rectangles, or `whole` alone where drawing them would cost about as much.
[[nodiscard]] std::vector<PixelRect> or_whole(std::vector<PixelRect> rects, const PixelRect& whole);

/// The rectangles of one plan's changes, or whole.
[[nodiscard]] std::vector<PixelRect> damage(const ScreenPlan& before, const ScreenPlan& after,
                                            const PixelRect& whole);

/// The same for a screen of two layers: the game's plan and that of the scenes over it (the house
/// ads, standing on the whole screen), each compared with the last frame's.
[[nodiscard]] std::vector<PixelRect> damage(const ScreenPlan& before, const ScreenPlan& after,
                                            const ScreenPlan& before_over, const ScreenPlan& after_over,
                                            const PixelRect& whole);

/// The items of a plan whose boxes touch any of the rectangles, in painting order: what a frame
/// drawn again in them paints.
void touching(const ScreenPlan& plan, const std::vector<PixelRect>& rects, std::vector<DrawItem>& out);

/// Adds r to rectangles that do not overlap, joining it with those it overlaps and with those
/// it is cheaper to draw together with than apart, and joining the cheapest pairs while there
/// are more than kMostDamageRects. The rectangles still cover every pixel they covered.
void add_damage(std::vector<PixelRect>& rects, const PixelRect& r);

}  // namespace render
