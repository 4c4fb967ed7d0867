#pragma once
// Reordering pixel rows into the blue, green, red order of Windows bitmaps.
#include <cstdint>

namespace vantrel {

// Writes `width` pixels of an RGB (channels 3) or RGBA (channels 4) row as 3-byte BGR,
// dropping alpha. Writes exactly 3 * width bytes.
void write_bgr_row(const std::uint8_t* source, int channels, std::uint8_t* target, int width);

} // namespace vantrel
