#pragma once
// The in-memory image: RGB or RGBA, 8 bits per channel, rows top-down without padding.
// Copies share one pixel buffer; the first write through a shared copy detaches it, so an
// image handed to another thread or record never changes under its reader.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace vantrel {

// The allocator of `Bytes`: growing without a value (Bytes(n), resize(n)) leaves the new
// bytes unset, because encoders write every byte they ask for and zeroing a screen-sized
// buffer first costs a third of the encoding. Give a value (Bytes(n, 0)) to have them filled.
template <typename T> struct OverwriteAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = OverwriteAllocator<U>; };
    OverwriteAllocator() = default;
    template <typename U> OverwriteAllocator(const OverwriteAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Encoded data: bitmaps, PNG and icon files.
using Bytes = std::vector<std::uint8_t, OverwriteAllocator<std::uint8_t>>;

enum class PixelMode { rgb, rgba };

constexpr int channel_count(PixelMode mode) {
    return mode == PixelMode::rgb ? 3 : 4;
}

// A colour; `a` is ignored when painting into an RGB image.
struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    friend bool operator==(const Color&, const Color&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle of whole pixels; right and bottom are exclusive.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

class Image {
public:
    Image() = default;
    // Every byte zero: black for RGB, transparent black for RGBA.
    Image(PixelMode mode, int width, int height);
    Image(PixelMode mode, int width, int height, Color fill);
    // Pixels left unset, for a producer that writes every byte next (a grabber, a filter).
    static Image uninitialized(PixelMode mode, int width, int height);

    PixelMode mode() const noexcept { return mode_; }
    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    Size size() const noexcept { return {width_, height_}; }
    int channels() const noexcept { return channel_count(mode_); }
    bool empty() const noexcept { return width_ == 0 || height_ == 0; }
    std::size_t stride() const noexcept {
        return static_cast<std::size_t>(width_) * static_cast<std::size_t>(channels());
    }
    std::size_t size_bytes() const noexcept { return stride() * static_cast<std::size_t>(height_); }

    const std::uint8_t* data() const noexcept { return pixels_.get(); }
    const std::uint8_t* row(int y) const noexcept {
        return pixels_.get() + static_cast<std::size_t>(y) * stride();
    }
    // Writable pixels; copies them first when another image shares them. The pointer stays
    // valid until this image is assigned, and writes through it are seen by copies made later.
    std::uint8_t* mutable_data();
    std::uint8_t* mutable_row(int y) {
        return mutable_data() + static_cast<std::size_t>(y) * stride();
    }

    // Reads one pixel; alpha is 255 in an RGB image. Throws std::out_of_range outside.
    Color pixel(int x, int y) const;
    void set_pixel(int x, int y, Color color);

    bool shares_pixels_with(const Image& other) const noexcept {
        return pixels_ != nullptr && pixels_ == other.pixels_;
    }

private:
    friend class PixelPool;
    Image(PixelMode mode, int width, int height, std::shared_ptr<std::uint8_t[]> pixels);
    std::size_t checked_offset(int x, int y) const;

    PixelMode mode_ = PixelMode::rgb;
    int width_ = 0;
    int height_ = 0;
    std::shared_ptr<std::uint8_t[]> pixels_;
};

} // namespace vantrel
