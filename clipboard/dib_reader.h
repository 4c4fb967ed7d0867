#pragma once
// Reads CF_DIB bytes back into an RGB image: the clipboard image reader's decoding half.
// The bytes may come from any program, so every field is checked before it is trusted.
#include "image/image.h"

#include <span>

namespace vantrel {

// Accepts a BITMAPINFOHEADER or a later, longer header, 24 or 32 bits per pixel,
// uncompressed (for 32 bits also with the usual blue, green, red bit fields), rows bottom-up
// or top-down. The fourth byte of a 32-bit pixel is ignored. Throws ValueError otherwise.
Image dib_to_image(std::span<const std::uint8_t> dib);

} // namespace vantrel
