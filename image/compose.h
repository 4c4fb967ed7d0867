#pragma once
// Cutting a rectangle out of an image and laying one image over another.
#include "image/image.h"

namespace vantrel {

// A new image of the box's size holding the pixels under the box; parts of the box outside
// the image are zero. Throws ValueError when right < left or bottom < top.
Image crop(const Image& image, PixelBox box);

// Copies `source` onto `target` with its top-left corner at (x, y), converted to the
// target's mode; whatever falls outside the target is clipped.
void paste(Image& target, const Image& source, int x, int y);

// The same, blended through the alpha channel of `mask` (an RGBA image of the source's
// size; it may be the source itself): every target channel becomes
// (source * alpha + target * (255 - alpha)) / 255, rounded.
void paste(Image& target, const Image& source, int x, int y, const Image& mask);

} // namespace vantrel
