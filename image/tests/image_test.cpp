#include "common/errors.h"
#include "image/compose.h"
#include "image/convert.h"
#include "image/image.h"
#include "image/lookup.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace vantrel {
namespace {

constexpr Color RED{255, 0, 0, 255};
constexpr Color BLUE{0, 0, 255, 255};

TEST(ImageTest, NewImagesAreZeroOrFilledAndReadPixelsInBounds) {
    const Image blank(PixelMode::rgba, 3, 2);
    EXPECT_EQ(blank.pixel(2, 1), (Color{0, 0, 0, 0}));
    const Image filled(PixelMode::rgb, 5, 3, Color{200, 120, 60, 7});
    EXPECT_EQ(filled.stride(), 15u);
    EXPECT_EQ(filled.pixel(4, 2), (Color{200, 120, 60, 255})) << "RGB reads as opaque";
    EXPECT_THROW(filled.pixel(5, 0), std::out_of_range);
    EXPECT_THROW(filled.pixel(0, -1), std::out_of_range);
    EXPECT_THROW(Image(PixelMode::rgb, -1, 4), ValueError);
    EXPECT_TRUE(Image(PixelMode::rgb, 0, 4).empty());
}

TEST(ImageTest, CopiesSharePixelsUntilOneIsWritten) {
    Image original(PixelMode::rgb, 4, 4, RED);
    Image copy = original;
    EXPECT_TRUE(copy.shares_pixels_with(original));
    copy.set_pixel(1, 1, BLUE);
    EXPECT_FALSE(copy.shares_pixels_with(original));
    EXPECT_EQ(original.pixel(1, 1), RED);
    EXPECT_EQ(copy.pixel(1, 1), BLUE);
    // A sole owner writes in place.
    const std::uint8_t* before = copy.data();
    copy.set_pixel(2, 2, BLUE);
    EXPECT_EQ(copy.data(), before);
}

TEST(ImageTest, ConversionDropsOrAddsAlphaAndSharesWhenAlreadyInMode) {
    Image rgba(PixelMode::rgba, 2, 1, Color{10, 20, 30, 0});
    const Image rgb = to_rgb(rgba);
    EXPECT_EQ(rgb.mode(), PixelMode::rgb);
    EXPECT_EQ(rgb.pixel(1, 0), (Color{10, 20, 30, 255})) << "alpha dropped, not blended";
    EXPECT_TRUE(to_rgb(rgb).shares_pixels_with(rgb));
    EXPECT_EQ(to_rgba(rgb).pixel(0, 0), (Color{10, 20, 30, 255}));
}

TEST(ImageTest, CropCopiesTheBoxAndZeroesWhatLiesOutside) {
    Image image(PixelMode::rgb, 4, 3, RED);
    image.set_pixel(1, 1, BLUE);
    const Image inside = crop(image, {1, 1, 3, 3});
    EXPECT_EQ(inside.size(), (Size{2, 2}));
    EXPECT_EQ(inside.pixel(0, 0), BLUE);
    EXPECT_EQ(inside.pixel(1, 1), RED);
    const Image beyond = crop(image, {3, 2, 5, 4});
    EXPECT_EQ(beyond.pixel(0, 0), RED);
    EXPECT_EQ(beyond.pixel(1, 1), (Color{0, 0, 0, 255}));
    EXPECT_THROW(crop(image, {2, 0, 1, 1}), ValueError);
}

TEST(ImageTest, PasteClipsAndConvertsTheSource) {
    Image target(PixelMode::rgb, 3, 3, BLUE);
    paste(target, Image(PixelMode::rgba, 2, 2, Color{1, 2, 3, 0}), 2, -1);
    EXPECT_EQ(target.pixel(2, 0), (Color{1, 2, 3, 255}));
    EXPECT_EQ(target.pixel(2, 1), BLUE);
    EXPECT_EQ(target.pixel(1, 0), BLUE);
}

TEST(ImageTest, PasteThroughAMaskBlendsByItsAlpha) {
    struct Case {
        std::uint8_t alpha;
        std::uint8_t expected; // red channel of red (255) over black (0)
    };
    for (const Case c : std::vector<Case>{{0, 0}, {255, 255}, {128, 128}, {64, 64}, {1, 1}}) {
        Image target(PixelMode::rgb, 2, 2, Color{0, 0, 0, 255});
        const Image icon(PixelMode::rgba, 1, 1, Color{255, 0, 0, c.alpha});
        paste(target, icon, 1, 1, icon);
        EXPECT_EQ(target.pixel(1, 1).r, c.expected) << "alpha " << int(c.alpha);
        EXPECT_EQ(target.pixel(0, 0).r, 0);
    }
    Image target(PixelMode::rgb, 2, 2);
    EXPECT_THROW(paste(target, Image(PixelMode::rgba, 2, 2), 0, 0, Image(PixelMode::rgba, 1, 2)),
                 ValueError);
    EXPECT_THROW(paste(target, Image(PixelMode::rgb, 2, 2), 0, 0, Image(PixelMode::rgb, 2, 2)),
                 ValueError);
}

TEST(ImageTest, LookupTablesMapEachChannel) {
    LookupTable invert{};
    LookupTable identity{};
    LookupTable zero{};
    for (int v = 0; v < 256; ++v) {
        invert[v] = static_cast<std::uint8_t>(255 - v);
        identity[v] = static_cast<std::uint8_t>(v);
    }
    // 11 pixels: the byte count is no multiple of the 8-byte fast path.
    Image image(PixelMode::rgba, 11, 1, Color{10, 20, 30, 40});
    const std::vector<LookupTable> per_channel = {invert, identity, zero, invert};
    EXPECT_EQ(map_channels(image, per_channel).pixel(10, 0), (Color{245, 20, 0, 215}));
    const std::vector<LookupTable> same = {invert, invert, invert, invert};
    EXPECT_EQ(map_channels(image, same).pixel(10, 0), (Color{245, 235, 225, 215}));
    EXPECT_EQ(image.pixel(10, 0), (Color{10, 20, 30, 40})) << "the source is left alone";
    EXPECT_THROW(map_channels(image, std::vector<LookupTable>(3)), ValueError);
    // Tables that halve k times take a faster road to the same values.
    for (const int k : {0, 1, 3, 7}) {
        LookupTable halving{};
        for (int v = 0; v < 256; ++v) {
            halving[v] = static_cast<std::uint8_t>(v >> k);
        }
        const Color c{255, 128, 1, 77};
        const Image out = map_channels(Image(PixelMode::rgba, 11, 1, c), std::vector(4, halving));
        EXPECT_EQ(out.pixel(10, 0),
                  (Color{static_cast<std::uint8_t>(255 >> k), static_cast<std::uint8_t>(128 >> k),
                         static_cast<std::uint8_t>(1 >> k), static_cast<std::uint8_t>(77 >> k)}))
            << k;
    }
}

} // namespace
} // namespace vantrel
