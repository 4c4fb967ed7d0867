#pragma once
// Photo images filled straight from pixel memory and read back, without any pixel text.
#include "ui/tk/tk_interp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::tk {

// Rows of 8-bit RGB (channels 3) or RGBA (channels 4) pixels, top row first.
struct PixelView {
    const std::uint8_t* pixels;
    int width;
    int height;
    int channels;
    int pitch; // bytes from one row to the next
};

struct PhotoPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// A photo image owned by C++: deleted with `image delete` when the handle goes.
class Photo {
public:
    explicit Photo(TkInterp& interp);
    Photo(TkInterp& interp, const PixelView& pixels) : Photo(interp) { put(pixels); }
    Photo(Photo&& other) noexcept;
    Photo& operator=(Photo&& other) noexcept;
    Photo(const Photo&) = delete;
    Photo& operator=(const Photo&) = delete;
    ~Photo();

    const std::string& name() const { return name_; }
    operator TclObj() const { return TclObj(name_); }
    // Replaces the whole image with `pixels` (the photo takes their size).
    void put(const PixelView& pixels);
    PhotoPixels read() const;

private:
    void release();
    TkInterp* interp_;
    Liveness alive_;
    std::string name_;
};

} // namespace vantrel::tk
