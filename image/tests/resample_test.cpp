#include "common/errors.h"
#include "image/compose.h"
#include "image/resample.h"
#include "tests/support/image_decode.h"
#include "tests/support/test_images.h"

#include <gtest/gtest.h>
#include <vector>

namespace vantrel {
namespace {

using testing::same_pixels;

constexpr Color TEAL{20, 140, 160, 255};

bool uniform(const Image& image, Color color) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != color) {
                return false;
            }
        }
    }
    return true;
}

TEST(ResampleTest, AFlatColourStaysExactAtEverySizeAndFilter) {
    struct Case {
        PixelMode mode;
        Size from, to;
        Filter filter;
    };
    const std::vector<Case> cases = {
        {PixelMode::rgb, {97, 55}, {13, 7}, Filter::bicubic},
        {PixelMode::rgb, {10, 10}, {37, 23}, Filter::bicubic},
        {PixelMode::rgba, {128, 128}, {16, 16}, Filter::lanczos},
        {PixelMode::rgba, {5, 64}, {5, 8}, Filter::lanczos},
        {PixelMode::rgb, {64, 5}, {9, 5}, Filter::lanczos},
    };
    for (const Case& c : cases) {
        const Image out = resize(Image(c.mode, c.from.width, c.from.height, TEAL), c.to, c.filter);
        EXPECT_EQ(out.size(), c.to);
        EXPECT_EQ(out.mode(), c.mode);
        EXPECT_TRUE(uniform(out, TEAL)) << c.from.width << "x" << c.from.height;
    }
}

TEST(ResampleTest, TheSameSizeSharesThePixels) {
    const Image image(PixelMode::rgb, 8, 6, TEAL);
    EXPECT_TRUE(resize(image, {8, 6}, Filter::bicubic).shares_pixels_with(image));
    EXPECT_TRUE(reduce(image, 1, 1).shares_pixels_with(image));
}

// One white column per output pixel's worth of columns, so the right answer is an even grey
// of 255 / factor. A filter that did not widen when shrinking would see only the few columns
// near each output centre and land on black or white instead.
TEST(ResampleTest, ShrinkingAveragesRatherThanAliases) {
    for (const int factor : {4, 8}) {
        Image stripes(PixelMode::rgb, 64 * factor, 8, Color{0, 0, 0, 255});
        for (int x = 0; x < stripes.width(); x += factor) {
            for (int y = 0; y < stripes.height(); ++y) {
                stripes.set_pixel(x, y, Color{255, 255, 255, 255});
            }
        }
        for (const Filter filter : {Filter::bicubic, Filter::lanczos}) {
            const Image out = resize(stripes, {64, 8}, filter);
            for (int x = 4; x < 60; ++x) {
                EXPECT_NEAR(out.pixel(x, 4).r, 255.0 / factor, 3)
                    << "factor " << factor << " x " << x;
            }
        }
    }
}

TEST(ResampleTest, TransparentPixelsLendNoColour) {
    Image image(PixelMode::rgba, 16, 4, Color{0, 255, 0, 0});
    for (int x = 8; x < 16; ++x) {
        for (int y = 0; y < 4; ++y) {
            image.set_pixel(x, y, Color{255, 0, 0, 255});
        }
    }
    const Image out = resize(image, {4, 1}, Filter::lanczos);
    for (int x = 0; x < 4; ++x) {
        const Color c = out.pixel(x, 0);
        if (c.a > 0) {
            EXPECT_EQ(c.g, 0) << x;
            EXPECT_EQ(c.r, 255) << x;
        }
    }
    EXPECT_EQ(out.pixel(0, 0).a, 0);
    EXPECT_EQ(out.pixel(3, 0).a, 255);
}

// The filter reads the source beyond the region's edges where it is there (the two-stage
// preview relies on it), so only output pixels whose filter stays inside the region match
// the resize of the cropped region.
TEST(ResampleTest, ARegionResizesLikeItsCropAwayFromTheEdges) {
    Image image(PixelMode::rgb, 30, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            image.set_pixel(
                x, y,
                Color{static_cast<std::uint8_t>(x * x), static_cast<std::uint8_t>(y * 12), 7, 255});
        }
    }
    // Twice as large: a bicubic tap reaches 2 source pixels, a quarter of the output.
    const Image from_region = resize(image, {24, 16}, Filter::bicubic, SourceRegion{10, 8, 22, 16});
    const Image from_crop = resize(crop(image, {10, 8, 22, 16}), {24, 16}, Filter::bicubic);
    for (int y = 4; y < 12; ++y) {
        for (int x = 4; x < 20; ++x) {
            EXPECT_EQ(from_region.pixel(x, y), from_crop.pixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_NE(from_region.pixel(0, 6), from_crop.pixel(0, 6))
        << "the column left of the region counts";
    EXPECT_THROW(resize(image, {7, 5}, Filter::bicubic, SourceRegion{4, 2, 31, 17}), ValueError);
    EXPECT_THROW(resize(image, {7, 5}, Filter::bicubic, SourceRegion{4, 2, 4, 17}), ValueError);
    EXPECT_THROW(resize(image, {0, 5}, Filter::bicubic), ValueError);
    EXPECT_THROW(resize(Image(), {1, 1}, Filter::bicubic), ValueError);
}

TEST(ResampleTest, ReduceAveragesBlocksAndPartialBlocksAverageWhatTheyHold) {
    // 5 x 3 in blocks of 2 x 2: the last column and row of blocks are partial.
    Image image(PixelMode::rgb, 5, 3);
    const std::uint8_t values[3][5] = {
        {0, 10, 20, 30, 40}, {50, 60, 70, 80, 90}, {1, 2, 3, 4, 255}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            image.set_pixel(x, y, Color{values[y][x], 0, 0, 255});
        }
    }
    const Image out = reduce(image, 2, 2);
    ASSERT_EQ(out.size(), (Size{3, 2}));
    const std::uint8_t expected[2][3] = {{30, 50, 65}, {2, 4, 255}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(out.pixel(x, y).r, expected[y][x]) << x << "," << y;
        }
    }
    EXPECT_EQ(reduce(image, 1, 3).size(), (Size{5, 1}));
    EXPECT_THROW(reduce(image, 0, 2), ValueError);
}

} // namespace
} // namespace vantrel
