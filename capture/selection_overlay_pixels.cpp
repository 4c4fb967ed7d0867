#include "capture/selection_overlay_pixels.h"

#include "common/errors.h"

#include <cstring>

namespace vantrel {
namespace {

void store(std::uint8_t* p, std::uint32_t v) {
    std::memcpy(p, &v, sizeof v);
}

void rgb_row(const std::uint8_t* __restrict s, std::uint8_t* __restrict d, int width) {
    for (int x = 0; x < width; ++x, s += 3, d += 4) {
        store(d, static_cast<std::uint32_t>(s[2]) | static_cast<std::uint32_t>(s[1]) << 8 |
                     static_cast<std::uint32_t>(s[0]) << 16);
    }
}

void rgba_row(const std::uint8_t* __restrict s, std::uint8_t* __restrict d, int width) {
    for (int x = 0; x < width; ++x, s += 4, d += 4) {
        store(d, static_cast<std::uint32_t>(s[2]) | static_cast<std::uint32_t>(s[1]) << 8 |
                     static_cast<std::uint32_t>(s[0]) << 16);
    }
}

} // namespace

void copy_to_bgrx(const Image& image, std::uint8_t* out, std::size_t stride) {
    if (image.width() > 0 && stride < static_cast<std::size_t>(image.width()) * 4) {
        throw ValueError("the pixel rows are shorter than their width");
    }
    const auto row = image.mode() == PixelMode::rgb ? rgb_row : rgba_row;
    for (int y = 0; y < image.height(); ++y) {
        row(image.row(y), out + static_cast<std::size_t>(y) * stride, image.width());
    }
}

} // namespace vantrel
