#include "capture/windows_gdi.h"

#include "common/errors.h"
#include "common/windows_text.h"

namespace vantrel {

std::string error_text(const std::string& what, DWORD code) {
    // GDI and the shell often fail without setting a code; "completed successfully" would
    // mislead.
    return code == ERROR_SUCCESS ? what : what + ": " + system_message(code);
}

void throw_last_error(const std::string& what) {
    const DWORD code = GetLastError();
    throw SystemError(error_text(what, code), code);
}

ScreenDc::ScreenDc() : dc_(GetDC(nullptr)) {
    if (!dc_) {
        throw_last_error("Could not open the screen");
    }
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
