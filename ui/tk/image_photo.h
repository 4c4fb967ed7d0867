#pragma once
// The program's images as pixel views for Tk photos.
#include "image/image.h"
#include "ui/tk/photo.h"

namespace vantrel::tk {

inline PixelView pixel_view(const Image& image) {
    return PixelView{image.data(), image.width(), image.height(), image.channels(),
                     static_cast<int>(image.stride())};
}

} // namespace vantrel::tk
