#pragma once
// The overlay's layers as GDI draws them: 32-bit blue, green, red, unused rows, the screen as
// it is and under a 50% black layer, written in one pass from the RGB image type; the grab's
// own 32-bit rows are the first layer already and need only the shaded one.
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

// The shaded layer of the grab's 32-bit rows into `shaded`, rows `rows.stride` apart: every
// byte halved, the fourth included (GDI does not draw it). Throws ValueError for a stride
// shorter than a row.
void write_shaded(const BgraRows& rows, std::uint8_t* shaded);

} // namespace vantrel
