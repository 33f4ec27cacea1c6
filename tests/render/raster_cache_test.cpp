// The raster cache's bound: least recently used rasters go first, also when the bound is lowered
// (the renderer sizes it from the screen), and a raster larger than the bound is not kept.
#include "render/surface_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using render::Raster;
using render::RasterCache;
using render::RasterKey;

// A raster of w x h pixels: w * h * 4 bytes.
Raster raster(int w, int h) {
  return Raster{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), 0, 0};
}

TEST(RasterCache, ALoweredBoundDropsTheLeastRecentlyUsedFirst) {
  RasterCache cache(4 * 4096);
  for (const char* id : {"a", "b", "c", "d"}) ASSERT_NE(cache.insert(RasterKey{id}, raster(32, 32)), nullptr);
  EXPECT_EQ(cache.bytes(), 4u * 4096);
  ASSERT_NE(cache.find(RasterKey{"a"}), nullptr);  // now the most recent: b is the oldest
  cache.set_max_bytes(2 * 4096);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.find(RasterKey{"b"}), nullptr);
  EXPECT_EQ(cache.find(RasterKey{"c"}), nullptr);
  EXPECT_NE(cache.find(RasterKey{"a"}), nullptr);
  EXPECT_NE(cache.find(RasterKey{"d"}), nullptr);

  // Too large for the bound: refused, and the caller keeps it; what is cached stays.
  Raster big = raster(64, 64);
  EXPECT_EQ(cache.insert(RasterKey{"big"}, big), nullptr);
  cairo_surface_destroy(big.surface);
  EXPECT_EQ(cache.size(), 2u);

  // Raised again, it keeps what it holds and takes more.
  cache.set_max_bytes(8 * 4096);
  ASSERT_NE(cache.insert(RasterKey{"e"}, raster(64, 32)), nullptr);
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(cache.bytes(), 4u * 4096);
}

// A turn that uses more than the bound (a screen and a picture waiting side by side) keeps all
// it uses; its end drops, of what it did not use, the oldest first.
TEST(RasterCache, WhatTheTurnUsesStaysPastTheBoundAndTheRestGoesAtItsEnd) {
  std::vector<std::string> dropped;
  render::BasicRasterCache<int> cache(2, [&](const RasterKey& k, int&) { dropped.push_back(k.id); });
  cache.end_turn();
  for (const char* id : {"a", "b", "c"}) ASSERT_NE(cache.insert(RasterKey{id}, 0, 1), nullptr);
  cache.end_turn();
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_TRUE(dropped.empty());

  // The next turn brings d before it uses c and b again: nothing goes until the turn ends, and
  // then only a.
  ASSERT_NE(cache.insert(RasterKey{"d"}, 0, 1), nullptr);
  ASSERT_NE(cache.find(RasterKey{"c"}), nullptr);
  ASSERT_NE(cache.find(RasterKey{"b"}), nullptr);
  EXPECT_TRUE(dropped.empty());
  cache.end_turn();
  EXPECT_EQ(dropped, std::vector<std::string>{"a"});

  // A turn that uses only d: at its end the oldest of the others go down to the bound.
  ASSERT_NE(cache.find(RasterKey{"d"}), nullptr);
  cache.end_turn();
  EXPECT_EQ(dropped, (std::vector<std::string>{"a", "c"}));
  EXPECT_NE(cache.peek(RasterKey{"b"}), nullptr);
  EXPECT_EQ(cache.bytes(), 2u);

  cache.erase(RasterKey{"b"});
  EXPECT_EQ(dropped.back(), "b");
  EXPECT_EQ(cache.bytes(), 1u);
}

}  // namespace
