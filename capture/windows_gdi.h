#pragma once
// RAII for the GDI objects of the screen grab and the tray icon, and the 32-bit DIB section
// both of them fill. Only windows_*.cpp files include this header.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace vantrel {

// `what`, followed by the system's message for `code` when there is one.
std::string error_text(const std::string& what, DWORD code);
// Throws SystemError with that text for GetLastError's code.
[[noreturn]] void throw_last_error(const std::string& what);

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

struct MemoryDcDeleter {
    void operator()(HDC dc) const noexcept { DeleteDC(dc); }
};
using UniqueMemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, MemoryDcDeleter>;

// The DC of the whole screen, released at the end of the scope.
class ScreenDc {
public:
    ScreenDc();
    ~ScreenDc() { ReleaseDC(nullptr, dc_); }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC get() const noexcept { return dc_; }

private:
    HDC dc_;
};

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
