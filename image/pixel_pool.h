#pragma once
// Recycled pixel buffers for images that come again and again at one size (the grab of the
// screen and its shaded copy). A fresh block of tens of megabytes costs more in first-touch
// page faults than the pixel work done in it; a block taken back from the pool is warm.
#include "image/image.h"

#include <cstddef>
#include <memory>

namespace vantrel {

class PixelPool {
public:
    // Keeps at most `max_blocks` freed blocks and `max_bytes` in all; a block that does not
    // fit is freed at once.
    explicit PixelPool(std::size_t max_blocks = 2, std::size_t max_bytes = 64u << 20);
    ~PixelPool();
    PixelPool(const PixelPool&) = delete;
    PixelPool& operator=(const PixelPool&) = delete;

    // Like Image::uninitialized. The pixels return to the pool when the last image sharing
    // them goes, on whichever thread that is; images may outlive the pool.
    Image uninitialized(PixelMode mode, int width, int height);
    // Bytes held in free blocks now.
    std::size_t idle_bytes() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace vantrel
