#pragma once
// Windows icon files.
#include "image/image.h"

#include <span>

namespace vantrel {

// One .ico holding every image in the given order, each stored as a PNG entry with its full
// alpha (RGB images get an opaque one). Throws ValueError for no images, or for an image
// that is empty or larger than 256 pixels either way.
Bytes encode_ico(std::span<const Image> images);

} // namespace vantrel
