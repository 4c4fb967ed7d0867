#pragma once
// Pixel comparisons of the self-check run: an image read back against the one expected.
#include "image/image.h"

#include <algorithm>

namespace vantrel {

// Same mode, size and bytes.
inline bool same_pixels(const Image& a, const Image& b) {
    return a.mode() == b.mode() && a.size() == b.size() &&
           std::equal(a.data(), a.data() + a.size_bytes(), b.data());
}

// The colour channels only: a screen read has no meaningful alpha.
inline bool same_rgb(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace vantrel
