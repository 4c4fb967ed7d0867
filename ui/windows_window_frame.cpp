#include "common/errors.h"
#include "common/windows_text.h"
#include "ui/window_frame.h"

#include <windows.h>

namespace vantrel {

namespace {

[[noreturn]] void fail(const char* what) {
    const DWORD code = GetLastError();
    throw SystemError(std::string(what) + " failed: " + system_message(code), code);
}

PixelRect rect_of(const RECT& r) {
    return {int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

} // namespace

FrameMeasurement measure_frame(std::uintptr_t window) {
    HWND frame = GetAncestor(reinterpret_cast<HWND>(window), GA_ROOT);
    if (!frame) {
        fail("GetAncestor");
    }
    RECT outer;
    if (!GetWindowRect(frame, &outer)) {
        fail("GetWindowRect");
    }
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromWindow(frame, MONITOR_DEFAULTTONEAREST), &info)) {
        fail("GetMonitorInfoW");
    }
    return {reinterpret_cast<std::uintptr_t>(frame), rect_of(info.rcWork), rect_of(outer)};
}

void move_frame(std::uintptr_t hwnd, int x, int y) {
    if (!SetWindowPos(reinterpret_cast<HWND>(hwnd), nullptr, x, y, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) {
        fail("SetWindowPos");
    }
}

} // namespace vantrel
