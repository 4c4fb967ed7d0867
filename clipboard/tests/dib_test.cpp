#include "clipboard/dib.h"
#include "common/errors.h"
#include "image/bmp.h"

#include <gtest/gtest.h>
#include <vector>

namespace vantrel {
namespace {

std::uint32_t le32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t le16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Pixel (x, y) is (x, y, 100 + x): every byte tells where it came from.
Image numbered(PixelMode mode, int width, int height) {
    Image image(mode, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.set_pixel(x, y,
                            Color{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                  static_cast<std::uint8_t>(100 + x), 37});
        }
    }
    return image;
}

TEST(ImageToDibTest, HeaderFieldsAndPaddedBottomUpRows) {
    struct Case {
        int width, height;
        std::size_t stride;
    };
    const std::vector<Case> cases = {{1, 1, 4},  {2, 3, 8},     {3, 2, 12},
                                     {5, 4, 16}, {80, 60, 240}, {101, 7, 304}};
    for (const Case& c : cases) {
        const Bytes dib = image_to_dib(numbered(PixelMode::rgb, c.width, c.height));
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        ASSERT_EQ(dib.size(), 40 + c.stride * c.height);
        EXPECT_EQ(le32(dib, 0), 40u);                                  // biSize
        EXPECT_EQ(le32(dib, 4), static_cast<std::uint32_t>(c.width));  // biWidth
        EXPECT_EQ(le32(dib, 8), static_cast<std::uint32_t>(c.height)); // biHeight > 0
        EXPECT_EQ(le16(dib, 12), 1);                                   // biPlanes
        EXPECT_EQ(le16(dib, 14), 24);                                  // biBitCount
        EXPECT_EQ(le32(dib, 16), 0u);                                  // BI_RGB
        EXPECT_EQ(le32(dib, 20), c.stride * c.height);                 // biSizeImage
        EXPECT_EQ(le32(dib, 24), 3780u);
        EXPECT_EQ(le32(dib, 28), 3780u);
        EXPECT_EQ(le32(dib, 32), 0u); // biClrUsed
        EXPECT_EQ(le32(dib, 36), 0u); // biClrImportant
        for (int stored = 0; stored < c.height; ++stored) {
            const std::size_t row = 40 + stored * c.stride;
            const int y = c.height - 1 - stored; // bottom row first
            for (int x = 0; x < c.width; ++x) {
                const std::size_t p = row + 3 * x;
                ASSERT_EQ(dib[p], 100 + x) << "blue first";
                ASSERT_EQ(dib[p + 1], y);
                ASSERT_EQ(dib[p + 2], x);
            }
            for (std::size_t pad = 3 * c.width; pad < c.stride; ++pad) {
                ASSERT_EQ(dib[row + pad], 0) << "padding";
            }
        }
    }
}

TEST(ImageToDibTest, RgbaIsWrittenAsItsRgbChannels) {
    for (const int width : {7, 37}) {
        const Image rgba = numbered(PixelMode::rgba, width, 3);
        EXPECT_EQ(image_to_dib(rgba), image_to_dib(numbered(PixelMode::rgb, width, 3))) << width;
    }
}

TEST(ImageToDibTest, IsTheBmpFileWithoutItsFileHeader) {
    const Image image = numbered(PixelMode::rgb, 9, 5);
    const Bytes bmp = encode_bmp(image);
    EXPECT_EQ(image_to_dib(image), Bytes(bmp.begin() + 14, bmp.end()));
    EXPECT_THROW(image_to_dib(Image()), ValueError);
}

} // namespace
} // namespace vantrel
