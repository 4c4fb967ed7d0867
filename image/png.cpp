#include "image/png.h"

#include "common/errors.h"
#include "image/file_output.h"

#include <limits>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace vantrel {
namespace {

void append(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

Bytes encode_png(const Image& image) {
    if (image.empty()) {
        throw ValueError("an empty image cannot be stored as PNG");
    }
    if (image.stride() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw ValueError("the image is too wide for PNG");
    }
    Bytes out;
    if (stbi_write_png_to_func(append, &out, image.width(), image.height(), image.channels(),
                               image.data(), static_cast<int>(image.stride())) == 0) {
        throw ValueError("the PNG encoder failed");
    }
    return out;
}

void save_png(const Image& image, const std::filesystem::path& path) {
    write_file(path, encode_png(image));
}

} // namespace vantrel
