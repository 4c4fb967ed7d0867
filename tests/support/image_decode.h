#pragma once
// Test support: reads encoded images back with an independent decoder (stb_image). Portable.
#include "image/image.h"

#include <span>

namespace vantrel::testing {

// Decodes PNG or BMP bytes; RGB stays RGB, RGBA stays RGBA. Fails the test on bad bytes.
Image decode_image(std::span<const std::uint8_t> bytes);

} // namespace vantrel::testing
