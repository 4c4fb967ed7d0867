#pragma once
// Resampling. `resize` is a separable convolution whose filter widens by the shrink factor,
// so a large reduction averages every source pixel rather than skipping some; RGBA is
// filtered with premultiplied alpha, so transparent pixels lend no colour to their
// neighbours. `reduce` averages whole blocks and is the cheap first step of a big shrink.
#include "image/image.h"

#include <optional>

namespace vantrel {

enum class Filter {
    bicubic, // cubic convolution, a = -0.5, two pixels each way
    lanczos, // windowed sinc, three lobes
};

// A region of the source in continuous coordinates: pixel x spans [x, x + 1).
struct SourceRegion {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// The image (or the given region of it) resampled to `size`. With no region and an equal
// size the image itself is returned, sharing its pixels. Throws ValueError for a size
// below 1 x 1 or an empty source.
Image resize(const Image& image, Size size, Filter filter,
             std::optional<SourceRegion> region = std::nullopt);

// Averages blocks of factor_x x factor_y pixels; the last column and row of blocks may be
// narrower and average what they hold. The result is ceil(width / factor_x) x
// ceil(height / factor_y). Factors of 1 return the image itself. Throws ValueError for a
// factor below 1.
Image reduce(const Image& image, int factor_x, int factor_y);

} // namespace vantrel
