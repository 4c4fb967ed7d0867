#pragma once
// Test support: reads encoded images back with an independent decoder (stb_image).
#include "image/image.h"

#include <span>

namespace vantrel::testing {

// Decodes PNG or BMP bytes; RGB stays RGB, RGBA stays RGBA. Fails the test on bad bytes.
Image decode_image(std::span<const std::uint8_t> bytes);

// Every pixel equal, compared as bytes.
bool same_pixels(const Image& a, const Image& b);

} // namespace vantrel::testing
