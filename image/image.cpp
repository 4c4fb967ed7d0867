#include "image/image.h"

#include "common/errors.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace vantrel {
namespace {

std::size_t byte_count(PixelMode mode, int width, int height) {
    if (width < 0 || height < 0) {
        throw ValueError("image size must not be negative: " + std::to_string(width) + "x" +
                         std::to_string(height));
    }
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    const auto c = static_cast<std::size_t>(channel_count(mode));
    if (h != 0 && w * c > std::numeric_limits<std::size_t>::max() / h) {
        throw ValueError("image too large");
    }
    return w * c * h;
}

std::shared_ptr<std::uint8_t[]> allocate(std::size_t bytes) {
    return bytes == 0 ? nullptr : std::make_shared_for_overwrite<std::uint8_t[]>(bytes);
}

} // namespace

Image::Image(PixelMode mode, int width, int height, std::shared_ptr<std::uint8_t[]> pixels)
    : mode_(mode), width_(width), height_(height), pixels_(std::move(pixels)) {}

Image Image::uninitialized(PixelMode mode, int width, int height) {
    return Image(mode, width, height, allocate(byte_count(mode, width, height)));
}

Image::Image(PixelMode mode, int width, int height) : Image(uninitialized(mode, width, height)) {
    if (pixels_) {
        std::memset(pixels_.get(), 0, size_bytes());
    }
}

Image::Image(PixelMode mode, int width, int height, Color fill)
    : Image(uninitialized(mode, width, height)) {
    if (empty()) {
        return;
    }
    const std::uint8_t bytes[4] = {fill.r, fill.g, fill.b, fill.a};
    const auto c = static_cast<std::size_t>(channels());
    std::uint8_t* first = pixels_.get();
    for (std::size_t i = 0; i < stride(); ++i) {
        first[i] = bytes[i % c];
    }
    for (int y = 1; y < height_; ++y) {
        std::memcpy(first + static_cast<std::size_t>(y) * stride(), first, stride());
    }
}

std::uint8_t* Image::mutable_data() {
    // A use count of 1 cannot rise behind our back: only a holder can copy the pointer.
    if (pixels_ && pixels_.use_count() > 1) {
        auto copy = allocate(size_bytes());
        std::memcpy(copy.get(), pixels_.get(), size_bytes());
        pixels_ = std::move(copy);
    }
    return pixels_.get();
}

std::size_t Image::checked_offset(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside the " + std::to_string(width_) + "x" +
                                std::to_string(height_) + " image");
    }
    return static_cast<std::size_t>(y) * stride() +
           static_cast<std::size_t>(x) * static_cast<std::size_t>(channels());
}

Color Image::pixel(int x, int y) const {
    const std::uint8_t* p = pixels_.get() + checked_offset(x, y);
    return {p[0], p[1], p[2], mode_ == PixelMode::rgba ? p[3] : std::uint8_t{255}};
}

void Image::set_pixel(int x, int y, Color color) {
    const std::size_t offset = checked_offset(x, y);
    std::uint8_t* p = mutable_data() + offset;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    if (mode_ == PixelMode::rgba) {
        p[3] = color.a;
    }
}

} // namespace vantrel
