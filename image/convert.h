#pragma once
// Changes between RGB and RGBA. An image already in the wanted mode is returned as it is,
// sharing its pixels.
#include "image/image.h"

namespace vantrel {

// Drops the alpha channel; colours are kept, not blended with any background.
Image to_rgb(const Image& image);
// Adds an opaque alpha channel.
Image to_rgba(const Image& image);
Image to_mode(const Image& image, PixelMode mode);

} // namespace vantrel
