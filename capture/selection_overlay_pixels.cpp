#include "capture/selection_overlay_pixels.h"

#include "common/errors.h"

#include <cstring>

namespace vantrel {
namespace {

std::uint32_t load(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store(std::uint8_t* p, std::uint32_t v) {
    std::memcpy(p, &v, sizeof v);
}

// Every byte of a pixel halved: the top bit of each byte's shifted-in neighbour is dropped.
std::uint32_t halved(std::uint32_t bgrx) {
    return bgrx >> 1 & 0x7f7f7f7fu;
}

template <std::size_t SourceBytes>
void image_row(const std::uint8_t* __restrict s, std::uint8_t* __restrict clear,
               std::uint8_t* __restrict shaded, int width) {
    for (int x = 0; x < width; ++x, s += SourceBytes, clear += 4, shaded += 4) {
        const std::uint32_t p = static_cast<std::uint32_t>(s[2]) |
                                static_cast<std::uint32_t>(s[1]) << 8 |
                                static_cast<std::uint32_t>(s[0]) << 16;
        store(clear, p);
        store(shaded, halved(p));
    }
}

void check_stride(int width, std::size_t stride) {
    if (width > 0 && stride < static_cast<std::size_t>(width) * 4) {
        throw ValueError("the pixel rows are shorter than their width");
    }
}

} // namespace

void write_layers(const Image& image, const LayerRows& out) {
    check_stride(image.width(), out.stride);
    const auto row = image.mode() == PixelMode::rgb ? image_row<3> : image_row<4>;
    for (int y = 0; y < image.height(); ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * out.stride;
        row(image.row(y), out.clear + at, out.shaded + at, image.width());
    }
}

void write_shaded(const BgraRows& rows, std::uint8_t* shaded) {
    check_stride(rows.size.width, rows.stride);
    const std::size_t row_bytes = static_cast<std::size_t>(rows.size.width) * 4;
    for (int y = 0; y < rows.size.height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * rows.stride;
        const std::uint8_t* __restrict s = rows.pixels + at;
        std::uint8_t* __restrict d = shaded + at;
        for (std::size_t x = 0; x < row_bytes; x += 4) {
            store(d + x, halved(load(s + x)));
        }
    }
}

} // namespace vantrel
