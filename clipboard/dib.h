#pragma once
// The bytes of the CF_DIB clipboard format.
#include "image/image.h"

namespace vantrel {

// An image of either mode as a packed 24-bit device-independent bitmap: BITMAPINFOHEADER,
// then bottom-up rows of blue, green, red padded to 4 bytes. An alpha channel is dropped,
// not blended. Throws ValueError for an empty image.
Bytes image_to_dib(const Image& image);

} // namespace vantrel
