#pragma once
// Test images whose every byte tells where it came from, and an exact comparison. Portable.
#include "image/image.h"

#include <algorithm>
#include <cstdint>

namespace vantrel::testing {

// Pixel (x, y) is (x, y, 100 + x + y) with alpha 3 * x: a flipped row, a shifted column or
// swapped channels all show.
inline Image patterned(PixelMode mode, int width, int height) {
    Image image(mode, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.set_pixel(x, y,
                            Color{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                  static_cast<std::uint8_t>(100 + x + y),
                                  static_cast<std::uint8_t>(3 * x)});
        }
    }
    return image;
}

inline bool same_pixels(const Image& a, const Image& b) {
    return a.mode() == b.mode() && a.size() == b.size() &&
           std::equal(a.data(), a.data() + a.size_bytes(), b.data());
}

} // namespace vantrel::testing
