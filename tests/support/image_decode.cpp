#include "tests/support/image_decode.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

// stb_image trips GCC's flow warnings once inlined at -O3 (the cross build); they are about
// its code, not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace vantrel::testing {

Image decode_image(std::span<const std::uint8_t> bytes) {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                              &channels, 0),
        stbi_image_free);
    if (!pixels || (channels != 3 && channels != 4)) {
        ADD_FAILURE() << "not a decodable RGB or RGBA image";
        return {};
    }
    Image image(channels == 3 ? PixelMode::rgb : PixelMode::rgba, width, height);
    std::memcpy(image.mutable_data(), pixels.get(), image.size_bytes());
    return image;
}

#pragma GCC diagnostic pop

} // namespace vantrel::testing
