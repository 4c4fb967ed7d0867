#pragma once
// The overlay's layers as GDI draws them: 32-bit blue, green, red, unused rows, filled from
// the RGB image type.
#include <cstddef>
#include <cstdint>

#include "image/image.h"

namespace vantrel {

// Writes `image` (RGB or RGBA; alpha is dropped) as top-down 4-byte pixels, `stride` bytes
// apart, into `out`, which holds the image's height of such rows. Throws ValueError for a
// stride shorter than a row.
void copy_to_bgrx(const Image& image, std::uint8_t* out, std::size_t stride);

} // namespace vantrel
