#include "image/pixel_pool.h"

#include "common/errors.h"

#include <limits>
#include <mutex>
#include <vector>

namespace vantrel {

struct PixelPool::State {
    std::size_t max_blocks;
    std::size_t max_bytes;
    mutable std::mutex mutex;
    std::vector<std::pair<std::uint8_t*, std::size_t>> free; // block, size
    std::size_t idle = 0;

    ~State() {
        for (auto& [block, bytes] : free) {
            delete[] block;
        }
    }

    std::uint8_t* take(std::size_t bytes) {
        std::lock_guard lock(mutex);
        for (auto it = free.begin(); it != free.end(); ++it) {
            if (it->second == bytes) {
                std::uint8_t* block = it->first;
                idle -= bytes;
                free.erase(it);
                return block;
            }
        }
        return nullptr;
    }

    void give_back(std::uint8_t* block, std::size_t bytes) {
        {
            std::lock_guard lock(mutex);
            if (free.size() < max_blocks && idle + bytes <= max_bytes) {
                free.emplace_back(block, bytes);
                idle += bytes;
                return;
            }
        }
        delete[] block;
    }
};

PixelPool::PixelPool(std::size_t max_blocks, std::size_t max_bytes)
    : state_(std::make_shared<State>()) {
    state_->max_blocks = max_blocks;
    state_->max_bytes = max_bytes;
}

PixelPool::~PixelPool() = default;

Image PixelPool::uninitialized(PixelMode mode, int width, int height) {
    // Image::uninitialized checks the size and gives the empty image.
    if (width <= 0 || height <= 0) {
        return Image::uninitialized(mode, width, height);
    }
    const std::size_t stride = Image::uninitialized(mode, width, 0).stride();
    if (static_cast<std::size_t>(height) > std::numeric_limits<std::size_t>::max() / stride) {
        throw ValueError("image too large");
    }
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    std::uint8_t* block = state_->take(bytes);
    if (!block) {
        block = new std::uint8_t[bytes];
    }
    std::weak_ptr<State> owner = state_;
    std::shared_ptr<std::uint8_t[]> pixels(block, [owner, bytes](std::uint8_t* p) {
        if (auto state = owner.lock()) {
            state->give_back(p, bytes);
        } else {
            delete[] p;
        }
    });
    return Image(mode, width, height, std::move(pixels));
}

std::size_t PixelPool::idle_bytes() const {
    std::lock_guard lock(state_->mutex);
    return state_->idle;
}

} // namespace vantrel
