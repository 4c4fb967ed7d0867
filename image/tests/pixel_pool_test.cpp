#include "image/pixel_pool.h"

#include <gtest/gtest.h>

#include <thread>

namespace vantrel {
namespace {

TEST(PixelPool, ReusesFreedBlocksOfTheSameSizeWithinItsLimits) {
    PixelPool pool(2, 1000);
    const std::uint8_t* first = nullptr;
    {
        Image a = pool.uninitialized(PixelMode::rgb, 10, 10); // 300 bytes
        first = a.data();
        Image shared = a; // the block goes back only when the last sharer goes
        a = Image();
        EXPECT_EQ(pool.idle_bytes(), 0u);
    }
    EXPECT_EQ(pool.idle_bytes(), 300u);
    Image again = pool.uninitialized(PixelMode::rgb, 10, 10);
    EXPECT_EQ(again.data(), first);
    EXPECT_EQ(pool.idle_bytes(), 0u);
    Image other_size = pool.uninitialized(PixelMode::rgba, 10, 10); // 400 bytes, fresh
    EXPECT_NE(other_size.data(), first);

    // Three blocks let go: two are kept, and only while they fit the byte limit.
    {
        Image b = pool.uninitialized(PixelMode::rgb, 10, 10);
        Image c = pool.uninitialized(PixelMode::rgb, 10, 10);
    }
    again = Image();
    EXPECT_EQ(pool.idle_bytes(), 600u);
    other_size = Image(); // 600 + 400 fits 1000, but the pool already keeps two blocks
    EXPECT_EQ(pool.idle_bytes(), 600u);
}

TEST(PixelPool, ImagesMayGoOnAnotherThreadAndOutliveThePool) {
    Image survivor;
    {
        PixelPool pool;
        Image image = pool.uninitialized(PixelMode::rgb, 64, 64);
        image.set_pixel(3, 4, Color{1, 2, 3});
        std::thread([moved = std::move(image)]() mutable { moved = Image(); }).join();
        EXPECT_EQ(pool.idle_bytes(), 64u * 64u * 3u);
        survivor = pool.uninitialized(PixelMode::rgb, 64, 64);
        EXPECT_EQ(survivor.pixel(3, 4), (Color{1, 2, 3, 255})); // the same, warm block
        EXPECT_TRUE(pool.uninitialized(PixelMode::rgb, 0, 5).empty());
    }
    survivor.set_pixel(0, 0, Color{9, 9, 9}); // still valid; freed with the image
    EXPECT_EQ(survivor.pixel(0, 0), (Color{9, 9, 9, 255}));
}

} // namespace
} // namespace vantrel
