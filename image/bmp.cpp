#include "image/bmp.h"

#include "common/errors.h"
#include "image/bgr_rows.h"
#include "image/little_endian.h"

#include <cstring>
#include <limits>

namespace vantrel {
namespace {

constexpr std::int32_t PIXELS_PER_METRE = 3780; // 96 dots per inch

// The bitmap after `prefix` reserved bytes, which the caller fills.
Bytes write_bitmap(const Image& image, std::size_t prefix) {
    if (image.empty()) {
        throw ValueError("an empty image cannot be stored as a bitmap");
    }
    const std::size_t stride = bmp_row_stride(image.width());
    const std::size_t pixel_bytes = stride * static_cast<std::size_t>(image.height());
    if (pixel_bytes > std::numeric_limits<std::uint32_t>::max() - prefix - BMP_INFO_HEADER_SIZE) {
        throw ValueError("the image is too large for a bitmap");
    }
    // Every byte is written below: a new Bytes is not zeroed.
    Bytes out(prefix + BMP_INFO_HEADER_SIZE + pixel_bytes);
    std::uint8_t* h = out.data() + prefix;
    put_le32(h, BMP_INFO_HEADER_SIZE);
    put_le32(h + 4, static_cast<std::uint32_t>(image.width()));
    put_le32(h + 8, static_cast<std::uint32_t>(image.height())); // positive: bottom-up rows
    put_le16(h + 12, 1);                                         // planes
    put_le16(h + 14, 24);                                        // bits per pixel
    put_le32(h + 16, 0);                                         // BI_RGB
    put_le32(h + 20, static_cast<std::uint32_t>(pixel_bytes));
    put_le32(h + 24, PIXELS_PER_METRE);
    put_le32(h + 28, PIXELS_PER_METRE);
    put_le32(h + 32, 0); // colours used: no colour table
    put_le32(h + 36, 0); // colours important
    std::uint8_t* rows = h + BMP_INFO_HEADER_SIZE;
    const std::size_t padding = stride - 3 * static_cast<std::size_t>(image.width());
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* d = rows + static_cast<std::size_t>(image.height() - 1 - y) * stride;
        write_bgr_row(image.row(y), image.channels(), d, image.width());
        std::memset(d + stride - padding, 0, padding);
    }
    return out;
}

} // namespace

std::size_t bmp_row_stride(int width) {
    return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
}

Bytes encode_dib(const Image& image) {
    return write_bitmap(image, 0);
}

Bytes encode_bmp(const Image& image) {
    Bytes out = write_bitmap(image, BMP_FILE_HEADER_SIZE);
    out[0] = 'B';
    out[1] = 'M';
    put_le32(out.data() + 2, static_cast<std::uint32_t>(out.size()));
    put_le32(out.data() + 6, 0);                                            // reserved
    put_le32(out.data() + 10, BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE); // offset of the pixels
    return out;
}

} // namespace vantrel
