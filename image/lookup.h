#pragma once
// Per-channel lookup tables: every value v of channel k becomes tables[k][v].
#include "image/image.h"
#include "image/pixel_pool.h"

#include <array>
#include <cstdint>
#include <span>

namespace vantrel {

using LookupTable = std::array<std::uint8_t, 256>;

// One table per channel of the image, in channel order (R, G, B, then A for RGBA).
// Throws ValueError when the count differs from the image's channels.
Image map_channels(const Image& image, std::span<const LookupTable> tables,
                   PixelPool* pool = nullptr);

} // namespace vantrel
