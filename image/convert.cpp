#include "image/convert.h"

#include <cstddef>

namespace vantrel {
namespace {

template <int From, int To> void convert_rows(const Image& source, Image& target) {
    const std::size_t pixels = static_cast<std::size_t>(source.width()) * source.height();
    const std::uint8_t* s = source.data();
    std::uint8_t* d = target.mutable_data();
    for (std::size_t i = 0; i < pixels; ++i, s += From, d += To) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        if constexpr (To == 4) {
            d[3] = 255;
        }
    }
}

} // namespace

Image to_mode(const Image& image, PixelMode mode) {
    if (image.mode() == mode) {
        return image;
    }
    Image result = Image::uninitialized(mode, image.width(), image.height());
    if (mode == PixelMode::rgb) {
        convert_rows<4, 3>(image, result);
    } else {
        convert_rows<3, 4>(image, result);
    }
    return result;
}

Image to_rgb(const Image& image) {
    return to_mode(image, PixelMode::rgb);
}
Image to_rgba(const Image& image) {
    return to_mode(image, PixelMode::rgba);
}

} // namespace vantrel
