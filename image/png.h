#pragma once
// PNG encoding (8 bits per channel, RGB or RGBA as the image is).
#include "image/image.h"

#include <filesystem>

namespace vantrel {

// Throws ValueError for an empty image or when the encoder fails.
Bytes encode_png(const Image& image);

// Writes `encode_png` of the image to `path`; throws SystemError when the file cannot be
// written.
void save_png(const Image& image, const std::filesystem::path& path);

} // namespace vantrel
