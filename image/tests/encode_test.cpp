#include "common/errors.h"
#include "image/bmp.h"
#include "image/file_output.h"
#include "image/ico.h"
#include "image/little_endian.h"
#include "image/png.h"
#include "tests/support/image_decode.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_images.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace vantrel {
namespace {

using testing::decode_image;
using testing::patterned;
using testing::same_pixels;

TEST(EncodeTest, BmpIsTheFileHeaderThenThePackedBitmapAndDecodes) {
    for (const int width : {1, 2, 3, 5, 80}) {
        const Image image = patterned(PixelMode::rgb, width, 3);
        const Bytes bmp = encode_bmp(image);
        const Bytes dib = encode_dib(image);
        ASSERT_EQ(bmp.size(), dib.size() + 14);
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_EQ(get_le32(bmp.data() + 2), bmp.size());
        EXPECT_EQ(get_le32(bmp.data() + 10), 54u);
        EXPECT_TRUE(std::equal(dib.begin(), dib.end(), bmp.begin() + 14));
        EXPECT_TRUE(same_pixels(decode_image(bmp), image)) << "width " << width;
    }
    EXPECT_THROW(encode_bmp(Image(PixelMode::rgb, 0, 3)), ValueError);
}

TEST(EncodeTest, PngKeepsEveryChannel) {
    for (const PixelMode mode : {PixelMode::rgb, PixelMode::rgba}) {
        const Image image = patterned(mode, 13, 7);
        EXPECT_TRUE(same_pixels(decode_image(encode_png(image)), image));
    }
    EXPECT_THROW(encode_png(Image()), ValueError);
}

TEST(EncodeTest, IcoListsEveryImageAsAPngEntryWithItsAlpha) {
    const std::vector<Image> images = {patterned(PixelMode::rgba, 256, 256),
                                       patterned(PixelMode::rgba, 48, 48),
                                       patterned(PixelMode::rgb, 16, 16)};
    const Bytes ico = encode_ico(images);
    ASSERT_GE(ico.size(), 6u + 16 * 3);
    EXPECT_EQ(get_le16(ico.data()), 0);
    EXPECT_EQ(get_le16(ico.data() + 2), 1);
    EXPECT_EQ(get_le16(ico.data() + 4), 3);
    const int sides[] = {0, 48, 16}; // 256 is written as 0
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(ico[entry], sides[i]);
        EXPECT_EQ(ico[entry + 1], sides[i]);
        EXPECT_EQ(ico[entry + 6], 32);
        const std::uint32_t size = get_le32(ico.data() + entry + 8);
        const std::uint32_t offset = get_le32(ico.data() + entry + 12);
        ASSERT_LE(std::size_t{offset} + size, ico.size());
        const Image decoded =
            decode_image(std::span<const std::uint8_t>(ico.data() + offset, size));
        EXPECT_EQ(decoded.mode(), PixelMode::rgba);
        if (images[i].mode() == PixelMode::rgba) {
            EXPECT_TRUE(same_pixels(decoded, images[i])) << "entry " << i;
        } else {
            EXPECT_EQ(decoded.pixel(3, 3).a, 255);
        }
    }
    EXPECT_THROW(encode_ico(std::vector<Image>{}), ValueError);
    EXPECT_THROW(encode_ico(std::vector<Image>{Image(PixelMode::rgba, 257, 16)}), ValueError);
}

TEST(EncodeTest, WriteFileReplacesTheFileOrNamesWhyNot) {
    const testing::TempFolder folder;
    const auto& dir = folder.path();
    const auto path = dir / "out.bin";
    write_file(path, Bytes(100, 1));
    const Bytes small = {1, 2, 3};
    write_file(path, small);
    EXPECT_EQ(std::filesystem::file_size(path), 3u);
    try {
        write_file(dir / "missing" / "out.bin", small);
        FAIL() << "no error";
    } catch (const SystemError& e) {
        EXPECT_NE(std::string(e.what()).find("out.bin"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace vantrel
