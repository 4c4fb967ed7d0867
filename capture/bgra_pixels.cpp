#include "capture/bgra_pixels.h"

#include <cstring>

#include "common/errors.h"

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

// A pixel B, G, R, X read as a little-endian word, turned into R | G << 8 | B << 16: the
// three bytes R, G, B in memory order.
std::uint32_t rgb_bits(std::uint32_t bgrx) {
    return __builtin_bswap32(bgrx) >> 8;
}

// Four pixels (16 bytes) become three words (12 bytes) per step, without byte stores.
void convert_row(const std::uint8_t* __restrict s, std::uint8_t* __restrict d, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4, s += 16, d += 12) {
        const std::uint32_t p0 = rgb_bits(load(s));
        const std::uint32_t p1 = rgb_bits(load(s + 4));
        const std::uint32_t p2 = rgb_bits(load(s + 8));
        const std::uint32_t p3 = rgb_bits(load(s + 12));
        store(d, p0 | p1 << 24);
        store(d + 4, p1 >> 8 | p2 << 16);
        store(d + 8, p2 >> 16 | p3 << 8);
    }
    for (; x < width; ++x, s += 4, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
    }
}

} // namespace

Image rgb_from_bgra(const std::uint8_t* pixels, int width, int height, std::size_t stride,
                    PixelPool* pool) {
    Image image = pool ? pool->uninitialized(PixelMode::rgb, width, height)
                       : Image::uninitialized(PixelMode::rgb, width, height);
    copy_bgra_to_rgb(pixels, stride, image);
    return image;
}

void copy_bgra_to_rgb(const std::uint8_t* pixels, std::size_t stride, Image& out) {
    if (out.mode() != PixelMode::rgb) {
        throw ValueError("the converted pixels need an RGB image");
    }
    if (out.width() > 0 && stride < static_cast<std::size_t>(out.width()) * 4) {
        throw ValueError("the pixel rows are shorter than their width");
    }
    if (out.empty()) {
        return;
    }
    std::uint8_t* d = out.mutable_data();
    for (int y = 0; y < out.height(); ++y) {
        convert_row(pixels + static_cast<std::size_t>(y) * stride,
                    d + static_cast<std::size_t>(y) * out.stride(), out.width());
    }
}

} // namespace vantrel
