// CF_DIB both ways: the bytes the program writes, and the reader of what others write.
#include "image/dib.h"

#include "common/errors.h"
#include "image/bmp.h"
#include "image/convert.h"
#include "image/little_endian.h"
#include "tests/support/test_images.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantrel {
namespace {

using testing::patterned;
using testing::same_pixels;

TEST(ImageToDibTest, HeaderFieldsAndPaddedBottomUpRows) {
    struct Case {
        int width, height;
        std::size_t stride;
    };
    const std::vector<Case> cases = {{1, 1, 4},  {2, 3, 8},     {3, 2, 12},
                                     {5, 4, 16}, {80, 60, 240}, {101, 7, 304}};
    for (const Case& c : cases) {
        const Bytes dib = image_to_dib(patterned(PixelMode::rgb, c.width, c.height));
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        ASSERT_EQ(dib.size(), 40 + c.stride * c.height);
        const auto field32 = [&](std::size_t at) { return get_le32(dib.data() + at); };
        EXPECT_EQ(field32(0), 40u);                                  // biSize
        EXPECT_EQ(field32(4), static_cast<std::uint32_t>(c.width));  // biWidth
        EXPECT_EQ(field32(8), static_cast<std::uint32_t>(c.height)); // biHeight > 0
        EXPECT_EQ(get_le16(dib.data() + 12), 1);                     // biPlanes
        EXPECT_EQ(get_le16(dib.data() + 14), 24);                    // biBitCount
        EXPECT_EQ(field32(16), 0u);                                  // BI_RGB
        EXPECT_EQ(field32(20), c.stride * c.height);                 // biSizeImage
        EXPECT_EQ(field32(24), 3780u);
        EXPECT_EQ(field32(28), 3780u);
        EXPECT_EQ(field32(32), 0u); // biClrUsed
        EXPECT_EQ(field32(36), 0u); // biClrImportant
        for (int stored = 0; stored < c.height; ++stored) {
            const std::size_t row = 40 + stored * c.stride;
            const int y = c.height - 1 - stored; // bottom row first
            for (int x = 0; x < c.width; ++x) {
                const std::size_t p = row + 3 * x;
                ASSERT_EQ(dib[p], static_cast<std::uint8_t>(100 + x + y)) << "blue first";
                ASSERT_EQ(dib[p + 1], y);
                ASSERT_EQ(dib[p + 2], x);
            }
            for (std::size_t pad = 3 * c.width; pad < c.stride; ++pad) {
                ASSERT_EQ(dib[row + pad], 0) << "padding";
            }
        }
    }
}

TEST(ImageToDibTest, RgbaIsWrittenAsItsRgbChannelsAndIsTheBmpWithoutItsFileHeader) {
    for (const int width : {7, 37}) {
        const Image rgba = patterned(PixelMode::rgba, width, 3);
        EXPECT_EQ(image_to_dib(rgba), image_to_dib(patterned(PixelMode::rgb, width, 3))) << width;
    }
    const Image image = patterned(PixelMode::rgb, 9, 5);
    const Bytes bmp = encode_bmp(image);
    EXPECT_EQ(image_to_dib(image), Bytes(bmp.begin() + 14, bmp.end()));
    EXPECT_THROW(image_to_dib(Image()), ValueError);
}

TEST(DibReaderTest, ReadsBackWhatImageToDibWrites) {
    // Widths 80 and 100 need no row padding; 1, 33 and 101 do.
    const std::vector<Size> sizes = {{80, 60}, {100, 100}, {1, 1}, {33, 7}, {101, 3}};
    for (const Size size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        const Image rgb = patterned(PixelMode::rgb, size.width, size.height);
        EXPECT_TRUE(same_pixels(dib_to_image(image_to_dib(rgb)), rgb));
        const Image rgba = patterned(PixelMode::rgba, size.width, size.height);
        EXPECT_TRUE(same_pixels(dib_to_image(image_to_dib(rgba)), to_rgb(rgba)));
    }
}

// A 2x2 image as another program might write it: 32 bits per pixel with bit fields and a
// V5 header, top-down; or with a plain header, the masks after it and a palette.
Bytes bgrx_dib(std::uint32_t header_size, bool masks_after_header, std::uint32_t palette) {
    const std::size_t extra = masks_after_header ? 12 : 0;
    Bytes dib(header_size + extra + palette * 4 + 2 * 2 * 4, 0xEE);
    std::uint8_t* h = dib.data();
    std::fill(h, h + header_size, 0);
    put_le32(h, header_size);
    put_le32(h + 4, 2);
    put_le32(h + 8, static_cast<std::uint32_t>(-2)); // top-down
    put_le16(h + 12, 1);
    put_le16(h + 14, 32);
    put_le32(h + 16, 3); // BI_BITFIELDS
    put_le32(h + 32, palette);
    put_le32(h + 40, 0x00ff0000);
    put_le32(h + 44, 0x0000ff00);
    put_le32(h + 48, 0x000000ff);
    std::uint8_t* p = h + header_size + extra + palette * 4;
    const std::uint8_t pixels[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
    std::copy(std::begin(pixels), std::end(pixels), p);
    return dib;
}

TEST(DibReaderTest, ReadsTopDownBitFieldPixelsAfterHeaderMasksAndPalette) {
    Image expected(PixelMode::rgb, 2, 2);
    expected.set_pixel(0, 0, {3, 2, 1});
    expected.set_pixel(1, 0, {6, 5, 4});
    expected.set_pixel(0, 1, {9, 8, 7});
    expected.set_pixel(1, 1, {12, 11, 10});
    EXPECT_TRUE(same_pixels(dib_to_image(bgrx_dib(124, false, 0)), expected));
    EXPECT_TRUE(same_pixels(dib_to_image(bgrx_dib(40, true, 2)), expected));
}

TEST(DibReaderTest, RefusesMalformedBitmapsWithoutReadingPastThem) {
    const Bytes good = image_to_dib(patterned(PixelMode::rgb, 5, 4));
    struct Case {
        const char* what;
        std::size_t at; // where to patch the value, or SIZE_MAX to cut the bytes to it
        std::uint32_t value;
        int width = 4; // bytes of the patched field
    };
    const std::vector<Case> cases = {
        {"cut inside the header", SIZE_MAX, 39},
        {"cut inside the rows", SIZE_MAX, static_cast<std::uint32_t>(good.size() - 1)},
        {"header longer than the bytes", 0, 4096},
        {"header too short", 0, 12},
        {"zero width", 4, 0},
        {"negative width", 4, static_cast<std::uint32_t>(-5)},
        {"zero height", 8, 0},
        {"height without a positive counterpart", 8, 0x80000000u},
        {"rows beyond the bytes", 8, 0x7fffffffu},
        {"width beyond the bytes", 4, 0x7fffffffu},
        {"palette beyond the bytes", 32, 0xffffffffu},
        {"8 bits per pixel", 14, 8, 2},
        {"two planes", 12, 2, 2},
        {"run-length compression", 16, 1},
        {"bit fields for 24 bits", 16, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes dib = good;
        if (c.at == SIZE_MAX) {
            dib.resize(c.value);
        } else if (c.width == 2) {
            put_le16(dib.data() + c.at, static_cast<std::uint16_t>(c.value));
        } else {
            put_le32(dib.data() + c.at, c.value);
        }
        EXPECT_THROW(dib_to_image(dib), ValueError);
    }
    Bytes odd_masks = bgrx_dib(40, true, 0);
    put_le32(odd_masks.data() + 40, 0xff000000);
    EXPECT_THROW(dib_to_image(odd_masks), ValueError);
}

} // namespace
} // namespace vantrel
