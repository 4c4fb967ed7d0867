#pragma once
// The input of the image benchmarks: a screen-like picture, smooth gradients with some
// noise and no long runs of one value, so that no path gains from flat areas.
#include "image/image.h"

#include <cstdint>

namespace vantrel::bench {

inline Image screen_like_image(int width, int height) {
    Image image = Image::uninitialized(PixelMode::rgb, width, height);
    std::uint8_t* p = image.mutable_data();
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 3) {
            noise = noise * 1664525u + 1013904223u;
            p[0] = static_cast<std::uint8_t>(x + (noise >> 28));
            p[1] = static_cast<std::uint8_t>(y + (noise >> 24));
            p[2] = static_cast<std::uint8_t>((x ^ y) + (noise >> 30));
        }
    }
    return image;
}

} // namespace vantrel::bench
