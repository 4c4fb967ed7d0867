#include "common/windows_gdi.h"

#include "common/windows_error.h"

#include <string>

namespace vantrel {

WindowDc screen_dc() {
    WindowDc dc(GetDC(nullptr), WindowDcRelease{nullptr});
    if (!dc) {
        throw_last_error("Could not open the screen");
    }
    return dc;
}

DibSection make_dib_section(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // negative: rows top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) {
        throw_last_error("Could not create a " + std::to_string(width) + "x" +
                         std::to_string(height) + " bitmap");
    }
    return {std::move(bitmap), static_cast<std::uint8_t*>(bits), width, height};
}

} // namespace vantrel
