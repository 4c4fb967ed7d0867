#pragma once
// The overlay's layers as GDI draws them: 32-bit blue, green, red, unused rows, the screen as
// it is and under a 50% black layer, written in one pass from the grab's own 32-bit rows or
// from the RGB image type.
#include <cstddef>
#include <cstdint>

#include "capture/bgra_pixels.h"
#include "image/image.h"

namespace vantrel {

// Where the two layers go: rows of 4-byte pixels, `stride` bytes apart, as many as the
// source has.
struct LayerRows {
    std::uint8_t* clear = nullptr;
    std::uint8_t* shaded = nullptr;
    std::size_t stride = 0;
};

// Writes `image` (RGB or RGBA; alpha is dropped) into both layers: as it is, and with each
// channel halved (rounding down, as dim_capture does). Throws ValueError for a stride
// shorter than a row.
void write_layers(const Image& image, const LayerRows& out);

// The same from the grab's 32-bit rows, which are copied as they are (the fourth byte
// included, which GDI does not draw) and halved.
void write_layers(const BgraRows& rows, const LayerRows& out);

} // namespace vantrel
