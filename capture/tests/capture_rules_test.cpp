#include "capture/capture_rules.h"
#include "common/errors.h"
#include "image/resample.h"

#include <gtest/gtest.h>
#include <vector>

namespace vantrel {
namespace {

TEST(DimCaptureTest, EveryValueIsHalvedRoundingDown) {
    struct Case {
        Color in, out;
    };
    const std::vector<Case> cases = {
        {{200, 120, 60, 255}, {100, 60, 30, 255}},
        {{255, 1, 0, 255}, {127, 0, 0, 255}},
        {{254, 3, 128, 255}, {127, 1, 64, 255}},
    };
    for (const Case& c : cases) {
        const Image image(PixelMode::rgb, 3, 2, c.in);
        const Image dimmed = dim_capture(image);
        EXPECT_EQ(dimmed.pixel(2, 1), c.out);
        EXPECT_EQ(image.pixel(2, 1), c.in) << "the argument is left alone";
    }
    // Any other mode is converted first; the alpha is dropped.
    const Image dimmed = dim_capture(Image(PixelMode::rgba, 2, 2, Color{200, 120, 60, 9}));
    EXPECT_EQ(dimmed.mode(), PixelMode::rgb);
    EXPECT_EQ(dimmed.pixel(1, 1), (Color{100, 60, 30, 255}));
}

TEST(DisplayImageTest, AGrabOfTheBoundsSizeIsUsedAsItIs) {
    const Image shot(PixelMode::rgb, 30, 20, Color{1, 2, 3, 255});
    EXPECT_TRUE(display_image(shot, {30, 20}).shares_pixels_with(shot));
    const Image scaled = display_image(shot, {20, 12});
    EXPECT_EQ(scaled.size(), (Size{20, 12}));
    EXPECT_EQ(scaled.pixel(10, 6), (Color{1, 2, 3, 255}));
}

TEST(CropBoxTest, MapsScalesAndClampsTheSelection) {
    struct Case {
        const char* name;
        Size shot;
        ScreenBounds bounds;
        int left, top, right, bottom;
        PixelBox expected;
    };
    const std::vector<Case> cases = {
        // 11 * 1.5 = 16.5 goes down to 16, 21 * 1.5 = 31.5 up to 32.
        {"scaled halves to even",
         {2880, 1620},
         {0, 0, 1920, 1080},
         11,
         11,
         21,
         21,
         {16, 16, 32, 32}},
        {"same size is a shift",
         {3200, 1080},
         {-1280, 0, 3200, 1080},
         -1240,
         40,
         -1120,
         120,
         {40, 40, 160, 120}},
        {"clamped to the grab",
         {1920, 1080},
         {0, 0, 1920, 1080},
         -50,
         1000,
         100,
         1300,
         {0, 1000, 100, 1080}},
        {"empty bounds scale by 1", {100, 100}, {0, 0, 0, 0}, 5, 5, 10, 10, {5, 5, 10, 10}},
        {"one pixel left", {100, 100}, {0, 0, 100, 100}, 99, 0, 120, 5, {99, 0, 100, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crop_box(c.shot, c.bounds, c.left, c.top, c.right, c.bottom), c.expected)
            << c.name;
    }
    for (const auto& [left, right] : std::vector<std::pair<int, int>>{{100, 140}, {-40, 0}}) {
        try {
            crop_box({100, 100}, {0, 0, 100, 100}, left, 10, right, 20);
            FAIL() << "accepted " << left << ".." << right;
        } catch (const ValueError& e) {
            EXPECT_STREQ(e.what(), "that selection was off screen");
        }
    }
}

TEST(ThumbnailTest, FitsThePreviewBoundsAndNeverGrows) {
    struct Case {
        Size crop, expected;
    };
    const std::vector<Case> cases = {
        {{1920, 1080}, {144, 81}}, {{300, 200}, {129, 86}},   {{120, 80}, {120, 80}},
        {{1000, 10}, {144, 1}},    {{3840, 2160}, {144, 81}}, {{1, 5000}, {1, 86}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(thumbnail_size(c.crop, {144, 86}), c.expected) << c.crop.width;
        const Image thumb = make_thumbnail(
            Image(PixelMode::rgb, c.crop.width, c.crop.height, Color{90, 30, 200, 255}), {144, 86});
        EXPECT_EQ(thumb.size(), c.expected) << c.crop.width;
        EXPECT_EQ(thumb.pixel(c.expected.width / 2, c.expected.height / 2),
                  (Color{90, 30, 200, 255}));
    }
    const Image small(PixelMode::rgb, 120, 80);
    EXPECT_TRUE(make_thumbnail(small, {144, 86}).shares_pixels_with(small));
}

// 3457 columns reduce by 8 into 433, the last block one column wide. The bicubic stage must
// read 432.125 reduced columns, not 433, or the picture shifts by up to a third of a preview
// pixel; the one-stage bicubic resize of the same crop shows where the edges belong.
TEST(ThumbnailTest, TheTwoStagesKeepTheCropsGeometry) {
    Image crop(PixelMode::rgb, 3457, 40, Color{0, 0, 0, 255});
    for (int y = 0; y < crop.height(); ++y) {
        for (int x = 3000; x < crop.width(); ++x) {
            crop.set_pixel(x, y, Color{255, 255, 255, 255});
        }
    }
    const Image thumb = make_thumbnail(crop, {144, 86});
    const Image direct = resize(crop, thumb.size(), Filter::bicubic);
    ASSERT_EQ(thumb.size(), (Size{144, 2}));
    for (int x = 0; x < thumb.width(); ++x) {
        EXPECT_NEAR(thumb.pixel(x, 1).r, direct.pixel(x, 1).r, 6) << x;
    }
}

} // namespace
} // namespace vantrel
