#include "image/dib.h"

#include "common/errors.h"
#include "image/bmp.h"
#include "image/little_endian.h"

#include <cstdint>
#include <limits>
#include <string>

namespace vantrel {
namespace {

constexpr std::uint32_t BI_RGB_CODE = 0;
constexpr std::uint32_t BI_BITFIELDS_CODE = 3;
constexpr std::size_t INFO_HEADER_SIZE = 40;

[[noreturn]] void refuse(const std::string& why) {
    throw ValueError("The clipboard bitmap cannot be read: " + why);
}

// True for the masks (red, green, blue, right after the 40-byte header or inside a longer
// one) that put the colours where a plain 32-bit pixel has them anyway.
bool plain_bgr_masks(std::span<const std::uint8_t> dib) {
    return get_le32(dib.data() + 40) == 0x00ff0000 && get_le32(dib.data() + 44) == 0x0000ff00 &&
           get_le32(dib.data() + 48) == 0x000000ff;
}

} // namespace

// The packed bitmap is written directly rather than cut from a .bmp file: same bytes, one
// pass less over a full-screen crop.
Bytes image_to_dib(const Image& image) {
    return encode_dib(image);
}

Image dib_to_image(std::span<const std::uint8_t> dib) {
    if (dib.size() < INFO_HEADER_SIZE) {
        refuse("shorter than its header");
    }
    const std::uint32_t header_size = get_le32(dib.data());
    if (header_size < INFO_HEADER_SIZE || header_size > dib.size()) {
        refuse("header size " + std::to_string(header_size));
    }
    const auto width = static_cast<std::int32_t>(get_le32(dib.data() + 4));
    const auto stored_height = static_cast<std::int32_t>(get_le32(dib.data() + 8));
    const std::uint16_t planes = get_le16(dib.data() + 12);
    const std::uint16_t bits = get_le16(dib.data() + 14);
    const std::uint32_t compression = get_le32(dib.data() + 16);
    const std::uint32_t colours_used = get_le32(dib.data() + 32);
    if (planes != 1 || (bits != 24 && bits != 32)) {
        refuse(std::to_string(bits) + " bits per pixel");
    }
    // A negative height means top-down rows; INT32_MIN has no positive counterpart.
    if (width <= 0 || stored_height == 0 ||
        stored_height == std::numeric_limits<std::int32_t>::min()) {
        refuse("size " + std::to_string(width) + "x" + std::to_string(stored_height));
    }
    const bool top_down = stored_height < 0;
    const std::int32_t height = top_down ? -stored_height : stored_height;

    std::uint64_t offset = header_size;
    if (compression == BI_BITFIELDS_CODE && bits == 32) {
        if (header_size == INFO_HEADER_SIZE) {
            offset += 12;
        }
        if (dib.size() < INFO_HEADER_SIZE + 12 || !plain_bgr_masks(dib)) {
            refuse("unsupported bit fields");
        }
    } else if (compression != BI_RGB_CODE) {
        refuse("compression " + std::to_string(compression));
    }
    // An optional palette may precede the pixels even when they carry colours themselves.
    offset += static_cast<std::uint64_t>(colours_used) * 4;

    const std::size_t bytes_per_pixel = bits / 8;
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bytes_per_pixel + 3) & ~3ull;
    // Checked against the bytes at hand before anything is allocated for the pixels.
    if (offset > dib.size() || stride * static_cast<std::uint64_t>(height) > dib.size() - offset) {
        refuse("pixel rows cut short");
    }

    Image image = Image::uninitialized(PixelMode::rgb, width, height);
    const std::uint8_t* rows = dib.data() + offset;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::int32_t stored_row = top_down ? y : height - 1 - y;
        const std::uint8_t* s = rows + static_cast<std::size_t>(stored_row) * stride;
        std::uint8_t* d = image.mutable_row(y);
        for (std::int32_t x = 0; x < width; ++x, s += bytes_per_pixel, d += 3) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
    }
    return image;
}

} // namespace vantrel
