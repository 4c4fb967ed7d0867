#pragma once
// The pure rules of a capture: the shaded overlay image, the mapping of a selection into the
// grab's pixels, and the collection's preview.
#include "image/image.h"
#include "image/pixel_pool.h"

namespace vantrel {

// The rectangle around every monitor, in physical pixels; x and y are negative when a
// monitor lies left of or above the primary one.
struct ScreenBounds {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenBounds&, const ScreenBounds&) = default;
};

// The image the overlay shows: the grab itself when it has the bounds' size (no copy),
// otherwise the grab resized to that size with the bicubic filter.
Image display_image(const Image& shot, Size bounds_size);

// A 50% black layer over the image: every RGB value v becomes v / 2 rounded down, through
// one lookup table per channel. The result is RGB; the argument is left alone. With a pool
// the result's pixels come from it.
Image dim_capture(const Image& image, PixelPool* pool = nullptr);

// The selection's screen edges mapped into the pixels of a grab of `shot_size` taken of
// `bounds`: scaled by shot size / bounds size (1 for an empty bounds side), rounded half to
// even, clamped to the grab. Throws ValueError("that selection was off screen") when less
// than one pixel remains either way.
PixelBox crop_box(Size shot_size, const ScreenBounds& bounds, int left, int top, int right,
                  int bottom);

// The preview size of a crop: scaled by the smallest of 1, limit width / crop width and limit
// height / crop height, each side rounded half to even and at least 1.
Size thumbnail_size(Size crop, Size limit);

// The preview itself, in two stages: blocks averaged by the largest whole factor each way
// that still leaves the bicubic stage a shrink of at least 3 times, then bicubic to the
// exact size. A crop already no larger than the limit comes back as it is.
Image make_thumbnail(const Image& crop, Size limit);

} // namespace vantrel
