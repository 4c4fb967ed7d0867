#pragma once
// The GDI pieces that the screen grab and the tray icon share: the screen's DC, an object
// selected into a DC for a scope, and the 32-bit DIB section both of them fill. Only
// windows_*.cpp files include this header.
#include "common/windows_handle.h"

#include <cstddef>
#include <cstdint>

namespace vantrel {

// The DC of the whole screen; throws SystemError when the system gives none.
WindowDc screen_dc();

// An object selected into a DC for a scope; the DC's earlier object is put back at its end.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(dc_, previous_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A top-down 32-bit DIB section: rows of blue, green, red, alpha bytes, `stride` apart.
struct DibSection {
    UniqueBitmap bitmap;
    std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride() const noexcept { return static_cast<std::size_t>(width) * 4; }
};

// Throws SystemError when the system cannot make it.
DibSection make_dib_section(int width, int height);

} // namespace vantrel
