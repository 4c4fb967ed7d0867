#pragma once
// The bytes of the CF_DIB clipboard format, both ways: the packed bitmap the program writes,
// and a reader for what any program may have put on the clipboard (the self-check's
// clipboard image reader), which checks every field before it trusts it.
#include "image/image.h"

#include <span>

namespace vantrel {

// An image of either mode as a packed 24-bit device-independent bitmap: BITMAPINFOHEADER,
// then bottom-up rows of blue, green, red padded to 4 bytes. An alpha channel is dropped,
// not blended. Throws ValueError for an empty image.
Bytes image_to_dib(const Image& image);

// Accepts a BITMAPINFOHEADER or a later, longer header, 24 or 32 bits per pixel,
// uncompressed (for 32 bits also with the usual blue, green, red bit fields), rows bottom-up
// or top-down. The fourth byte of a 32-bit pixel is ignored. Throws ValueError otherwise.
Image dib_to_image(std::span<const std::uint8_t> dib);

} // namespace vantrel
