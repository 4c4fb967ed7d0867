#pragma once
// The screen grab's pixel conversion: 32-bit blue, green, red, unused rows (as a 32-bit DIB
// section holds them) into the RGB image type.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/image.h"
#include "image/pixel_pool.h"

namespace vantrel {

// Top-down rows of a grab as the screen copy left them: `size` 4-byte pixels B, G, R, X,
// `stride` bytes apart, kept alive (and unwritten) while `owner` is held. Empty when a grab
// did not come from the screen copy. `shaded`, when set, holds the same rows under the
// overlay's 50% shade (write_shaded), with the same stride and owner.
struct BgraRows {
    std::shared_ptr<const void> owner;
    const std::uint8_t* pixels = nullptr;
    Size size;
    std::size_t stride = 0;
    const std::uint8_t* shaded = nullptr;

    bool empty() const noexcept { return pixels == nullptr; }
};

// Top-down rows of `width` 4-byte pixels, `stride` bytes apart; the fourth byte is ignored.
// Throws ValueError for a stride shorter than a row. With a pool the pixels come from it.
Image rgb_from_bgra(const std::uint8_t* pixels, int width, int height, std::size_t stride,
                    PixelPool* pool = nullptr);

// The same into an RGB image made beforehand, whose size is the pixels' size. Throws
// ValueError for an image that is not RGB or a stride shorter than its rows.
void copy_bgra_to_rgb(const std::uint8_t* pixels, std::size_t stride, Image& out);

} // namespace vantrel
