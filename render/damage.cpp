#include "render/damage.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <unordered_set>

#include "render/raster_cache.h"

namespace render {

namespace {

// What drawing one rectangle more costs beside its pixels (a pass over the items, a painter set
// up, one more piece handed to the display), in pixels: two small boxes closer than this are
// cheaper drawn as one.
constexpr int64_t kRectCost = 128 * 128;

// Above this many cells the match of two lists costs more than drawing the screen whole.
constexpr int64_t kMostMatchCells = 4'000'000;

int64_t area(const PixelRect& r) {
  return r.empty() ? 0 : static_cast<int64_t>(r.x1 - r.x0) * (r.y1 - r.y0);
}

PixelRect hull(const PixelRect& a, const PixelRect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The pixels joining a and b adds beyond their own.
int64_t waste(const PixelRect& a, const PixelRect& b) {
  return area(hull(a, b)) - area(a) - area(b);
}

// Equal for items that paint alike (same_paint), and seldom for others.
size_t paint_hash(const DrawItem& i) {
  size_t h = std::hash<const void*>{}(i.drawing);
  auto mix = [&h](size_t v) { hash_mix(h, v); };
  for (int v : {i.x, i.y, i.phase_x, i.phase_y, i.source}) mix(std::hash<int>{}(v));
  const scene::ColorSettings& c = i.color;
  for (double v : {i.sx, i.sy, c.red_mul, c.green_mul, c.blue_mul, c.alpha_mul, c.red_off, c.green_off,
                   c.blue_off, c.alpha_off})
    mix(std::hash<double>{}(v));
  return h;
}

// Marks the items of a and b that belong to a longest run of items painted alike in the same
// order. False when the lists are too long apart to be matched at a reasonable cost.
bool match(const std::vector<DrawItem>& a, const std::vector<DrawItem>& b, std::vector<char>& kept_a,
           std::vector<char>& kept_b) {
  kept_a.assign(a.size(), 0);
  kept_b.assign(b.size(), 0);
  // Most frames change a few items among many: the unchanged ends are matched in one pass.
  size_t head = 0;
  while (head < a.size() && head < b.size() && same_paint(a[head], b[head])) {
    kept_a[head] = kept_b[head] = 1;
    ++head;
  }
  size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         same_paint(a[a.size() - 1 - tail], b[b.size() - 1 - tail])) {
    kept_a[a.size() - 1 - tail] = kept_b[b.size() - 1 - tail] = 1;
    ++tail;
  }
  // An item with no like item in the other list has changed whatever the order, so the order is
  // matched among the others alone: after a zoom, which changes nearly every item, that is few.
  std::unordered_set<size_t> in_a, in_b;
  for (size_t i = head; i < a.size() - tail; ++i) in_a.insert(paint_hash(a[i]));
  for (size_t j = head; j < b.size() - tail; ++j) in_b.insert(paint_hash(b[j]));
  std::vector<const DrawItem*> ma, mb;
  std::vector<size_t> at_a, at_b;
  for (size_t i = head; i < a.size() - tail; ++i)
    if (in_b.count(paint_hash(a[i]))) {
      ma.push_back(&a[i]);
      at_a.push_back(i);
    }
  for (size_t j = head; j < b.size() - tail; ++j)
    if (in_a.count(paint_hash(b[j]))) {
      mb.push_back(&b[j]);
      at_b.push_back(j);
    }
  const size_t n = ma.size(), m = mb.size();
  if (n == 0 || m == 0) return true;
  if (static_cast<int64_t>(n + 1) * static_cast<int64_t>(m + 1) > kMostMatchCells) return false;
  // run[i][j]: the longest match of ma from i on with mb from j on.
  const size_t cols = m + 1;
  std::vector<uint32_t> run((n + 1) * cols, 0);
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
      run[i * cols + j] = same_paint(*ma[i], *mb[j])
                              ? run[(i + 1) * cols + j + 1] + 1
                              : std::max(run[(i + 1) * cols + j], run[i * cols + j + 1]);
  for (size_t i = 0, j = 0; i < n && j < m;) {
    if (same_paint(*ma[i], *mb[j])) {
      kept_a[at_a[i]] = kept_b[at_b[j]] = 1;
      ++i;
      ++j;
    } else if (run[(i + 1) * cols + j] >= run[i * cols + j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
  return true;
}

}  // namespace

bool same_paint(const DrawItem& a, const DrawItem& b) {
  return a.drawing == b.drawing && a.x == b.x && a.y == b.y && a.phase_x == b.phase_x &&
         a.phase_y == b.phase_y && a.sx == b.sx && a.sy == b.sy && a.windowed == b.windowed &&
         (!a.windowed || a.window == b.window) && a.path == b.path && a.color == b.color &&
         a.source == b.source;
}

PixelRect screen_box(const ScreenPlan& plan, const DrawItem& item) {
  const int ox = plan.area.x0 + item.x, oy = plan.area.y0 + item.y;
  const PixelRect& b = item.bounds;
  return cut(PixelRect{ox + b.x0, oy + b.y0, ox + b.x1, oy + b.y1}, plan.area);
}

void add_damage(std::vector<PixelRect>& rects, const PixelRect& r) {
  if (r.empty()) return;
  PixelRect grown = r;
  // Each join grows the rectangle, which may now overlap or be worth joining with one passed.
  for (size_t i = 0; i < rects.size();) {
    if (overlap(rects[i], grown) || waste(rects[i], grown) <= kRectCost) {
      grown = hull(rects[i], grown);
      rects.erase(rects.begin() + static_cast<ptrdiff_t>(i));
      i = 0;
    } else {
      ++i;
    }
  }
  rects.push_back(grown);
  if (rects.size() <= kMostDamageRects) return;
  size_t best_i = 0, best_j = 1;
  int64_t best = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j)
      if (const int64_t w = waste(rects[i], rects[j]); w < best) {
        best = w;
        best_i = i;
        best_j = j;
      }
  const PixelRect joined = hull(rects[best_i], rects[best_j]);
  rects.erase(rects.begin() + static_cast<ptrdiff_t>(best_j));
  rects.erase(rects.begin() + static_cast<ptrdiff_t>(best_i));
  add_damage(rects, joined);
}

bool add_changes(const ScreenPlan& before, const ScreenPlan& after, std::vector<PixelRect>& rects) {
  if (!(before.area == after.area) || !(before.vp == after.vp)) return false;
  std::vector<char> kept_before, kept_after;
  if (!match(before.items, after.items, kept_before, kept_after)) return false;
  for (size_t i = 0; i < before.items.size(); ++i)
    if (!kept_before[i]) add_damage(rects, screen_box(before, before.items[i]));
  for (size_t i = 0; i < after.items.size(); ++i)
    if (!kept_after[i]) add_damage(rects, screen_box(after, after.items[i]));
  return true;
}

std::vector<PixelRect> or_whole(std::vector<PixelRect> rects, const PixelRect& whole) {
  int64_t drawn = 0;
  for (const PixelRect& r : rects) drawn += area(r);
  // Most of the screen in pieces costs more than the screen in one.
  if (4 * drawn >= 3 * area(whole)) return {whole};
  return rects;
}

std::vector<PixelRect> damage(const ScreenPlan& before, const ScreenPlan& after, const PixelRect& whole) {
  std::vector<PixelRect> rects;
  if (!add_changes(before, after, rects)) return {whole};
  return or_whole(std::move(rects), whole);
}

std::vector<PixelRect> damage(const ScreenPlan& before, const ScreenPlan& after,
                              const ScreenPlan& before_over, const ScreenPlan& after_over,
                              const PixelRect& whole) {
  std::vector<PixelRect> rects;
  if (!add_changes(before, after, rects) || !add_changes(before_over, after_over, rects)) return {whole};
  return or_whole(std::move(rects), whole);
}

void touching(const ScreenPlan& plan, const std::vector<PixelRect>& rects, std::vector<DrawItem>& out) {
  out.clear();
  for (const DrawItem& item : plan.items) {
    const PixelRect box = screen_box(plan, item);
    if (std::any_of(rects.begin(), rects.end(), [&](const PixelRect& r) { return overlap(box, r); }))
      out.push_back(item);
  }
}

}  // namespace render
