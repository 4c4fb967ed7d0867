#include "common/windows_error.h"
#include "common/windows_gdi.h"
#include "common/windows_message_window.h"
#include "common/windows_text.h"
#include "ui/still_screen.h"
#include "ui/window_frame.h"

#include <optional>
#include <utility>

#include <windows.h>

#include <commctrl.h>
#include <dwmapi.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <exception>

namespace vantrel {

namespace {

PixelRect rect_of(const RECT& r) {
    return {int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

// The taskbar on `monitor`, when it shows there.
std::optional<PixelRect> taskbar_on(HMONITOR monitor) {
    HWND bar = FindWindowW(L"Shell_TrayWnd", nullptr);
    RECT r;
    if (!bar || !IsWindowVisible(bar) || MonitorFromWindow(bar, MONITOR_DEFAULTTONULL) != monitor ||
        !GetWindowRect(bar, &r)) {
        return std::nullopt;
    }
    return rect_of(r);
}

} // namespace

FrameMeasurement measure_frame(std::uintptr_t window) {
    HWND frame = GetAncestor(reinterpret_cast<HWND>(window), GA_ROOT);
    if (!frame) {
        throw_last_error("GetAncestor failed");
    }
    RECT window_rect;
    if (!GetWindowRect(frame, &window_rect)) {
        throw_last_error("GetWindowRect failed");
    }
    // The extended frame bounds are not virtualized for DPI, while the window's rectangle is in
    // a process that is not per-monitor aware: bounds that do not lie inside it are not used.
    RECT visible;
    if (FAILED(
            DwmGetWindowAttribute(frame, DWMWA_EXTENDED_FRAME_BOUNDS, &visible, sizeof visible)) ||
        visible.left < window_rect.left || visible.top < window_rect.top ||
        visible.right > window_rect.right || visible.bottom > window_rect.bottom) {
        visible = window_rect;
    }
    const HMONITOR monitor = MonitorFromWindow(frame, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) {
        throw_last_error("GetMonitorInfoW failed");
    }
    PixelRect work = rect_of(info.rcWork);
    if (const auto bar = taskbar_on(monitor)) {
        work = work_area_clear_of_bar(work, *bar);
    }
    return {reinterpret_cast<std::uintptr_t>(frame), work, rect_of(visible), rect_of(window_rect)};
}

void disable_frame_transitions(std::uintptr_t window) noexcept {
    HWND frame = GetAncestor(reinterpret_cast<HWND>(window), GA_ROOT);
    const BOOL disabled = TRUE;
    if (frame) {
        DwmSetWindowAttribute(frame, DWMWA_TRANSITIONS_FORCEDISABLED, &disabled, sizeof disabled);
    }
}

namespace {

constexpr UINT_PTR DPI_WATCH_ID = 1;

LRESULT CALLBACK dpi_watch_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                DWORD_PTR data) {
    if (message == WM_DPICHANGED && lparam) {
        const RECT& r = *reinterpret_cast<const RECT*>(lparam);
        reinterpret_cast<FrameDpiWatch*>(data)->dpi_changed(LOWORD(wparam), rect_of(r));
        return 0;
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, dpi_watch_proc, id);
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
}

} // namespace

FrameDpiWatch::FrameDpiWatch(std::uintptr_t frame, std::function<void(int dpi)> changed)
    : frame_(frame), changed_(std::move(changed)) {
    if (!SetWindowSubclass(reinterpret_cast<HWND>(frame_), dpi_watch_proc, DPI_WATCH_ID,
                           reinterpret_cast<DWORD_PTR>(this))) {
        throw_last_error("SetWindowSubclass failed");
    }
}

FrameDpiWatch::~FrameDpiWatch() {
    // A frame already destroyed removed the watch itself.
    RemoveWindowSubclass(reinterpret_cast<HWND>(frame_), dpi_watch_proc, DPI_WATCH_ID);
}

void FrameDpiWatch::dpi_changed(int dpi, const PixelRect& suggested) noexcept {
    SetWindowPos(reinterpret_cast<HWND>(frame_), nullptr, suggested[0], suggested[1],
                 suggested[2] - suggested[0], suggested[3] - suggested[1],
                 SWP_NOZORDER | SWP_NOACTIVATE);
    try {
        changed_(dpi);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Scale change failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Scale change failed\n");
    }
}

namespace {

bool composition_enabled() {
    BOOL enabled = FALSE;
    return SUCCEEDED(DwmIsCompositionEnabled(&enabled)) && enabled;
}

// A digest of the screen's pixels in `area`: FNV-1a over one copy of it.
std::uint64_t screen_digest(const PixelRect& area) {
    const int width = area[2] - area[0];
    const int height = area[3] - area[1];
    if (width <= 0 || height <= 0) {
        return 0;
    }
    const WindowDc screen = screen_dc();
    UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
    DibSection dib = make_dib_section(width, height);
    if (!memory) {
        return 0;
    }
    const SelectedObject selected(memory.get(), dib.bitmap.get());
    if (!BitBlt(memory.get(), 0, 0, width, height, screen.get(), area[0], area[1],
                SRCCOPY | CAPTUREBLT)) {
        return 0;
    }
    GdiFlush();
    std::uint64_t digest = 14695981039346656037ull;
    const std::size_t bytes = dib.stride() * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < bytes; ++i) {
        digest = (digest ^ dib.bits[i]) * 1099511628211ull;
    }
    return digest;
}

} // namespace

UncoveredRepaint::UncoveredRepaint(std::uintptr_t frame) noexcept {
    try {
        composed_ = composition_enabled();
        RECT r;
        if (GetWindowRect(reinterpret_cast<HWND>(frame), &r)) {
            area_ = rect_of(r);
            if (!composed_) {
                covered_ = screen_digest(area_);
            }
        }
    } catch (const std::exception&) {
        // No digest: the wait does not wait for the area to change.
    }
}

void UncoveredRepaint::wait() noexcept {
    if (composed_ && SUCCEEDED(DwmFlush())) {
        return;
    }
    try {
        StillScreenWait still;
        still.read = [this] { return screen_digest(area_); };
        still.now = [] { return std::chrono::steady_clock::now(); };
        still.pause = [] { Sleep(5); };
        still.covered = covered_;
        wait_for_still_screen(still);
    } catch (const std::exception&) {
        // The grab goes ahead as it would have.
    }
}

void move_frame(std::uintptr_t hwnd, int x, int y) {
    if (!SetWindowPos(reinterpret_cast<HWND>(hwnd), nullptr, x, y, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) {
        throw_last_error("SetWindowPos failed");
    }
}

// WM_SETREDRAW FALSE clears the frame's visible style without hiding it: nothing inside it
// paints, and the screen keeps what it showed.
FramePaintHold::FramePaintHold(std::uintptr_t frame) noexcept : frame_(frame) {
    HWND hwnd = reinterpret_cast<HWND>(frame_);
    if (hwnd && IsWindowVisible(hwnd)) {
        SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
        held_ = true;
    }
}

FramePaintHold::~FramePaintHold() {
    if (held_) {
        HWND hwnd = reinterpret_cast<HWND>(frame_);
        SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(hwnd, nullptr, nullptr,
                     RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
}

void FramePaintHold::release_for_drawing() noexcept {
    if (held_) {
        SendMessageW(reinterpret_cast<HWND>(frame_), WM_SETREDRAW, TRUE, 0);
        held_ = false;
    }
}

void FramePaintHold::drawn() noexcept {
    HWND hwnd = reinterpret_cast<HWND>(frame_);
    GdiFlush();
    // Whatever asked for paint meanwhile is drawn already; only the border is repainted.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_VALIDATE | RDW_NOERASE | RDW_ALLCHILDREN);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

struct FrameCurtain::Parts {
    HWND frame = nullptr;
    int width = 0;
    int height = 0;
    UniqueBitmap picture;
    UniqueMemoryDc memory;
    std::optional<MessageWindow> window; // goes first: it paints from the two above
};

FrameCurtain::FrameCurtain(std::uintptr_t frame) noexcept {
    HWND hwnd = reinterpret_cast<HWND>(frame);
    if (!hwnd || !IsWindowVisible(hwnd) || IsIconic(hwnd)) {
        return;
    }
    try {
        RECT area{};
        if (!GetClientRect(hwnd, &area) || area.right <= 0 || area.bottom <= 0) {
            return;
        }
        MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&area), 2);
        auto parts = std::make_unique<Parts>();
        parts->frame = hwnd;
        parts->width = area.right - area.left;
        parts->height = area.bottom - area.top;
        const WindowDc screen = screen_dc();
        parts->memory.reset(CreateCompatibleDC(screen.get()));
        parts->picture.reset(CreateCompatibleBitmap(screen.get(), parts->width, parts->height));
        if (!parts->memory || !parts->picture) {
            return;
        }
        SelectObject(parts->memory.get(), parts->picture.get());
        if (!BitBlt(parts->memory.get(), 0, 0, parts->width, parts->height, screen.get(), area.left,
                    area.top, SRCCOPY)) {
            return;
        }
        const Parts* drawn = parts.get();
        parts->window.emplace(
            L"VantrelFrameCurtain", MessageWindow::Kind::top_level,
            [drawn](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                if (message == WM_ERASEBKGND) {
                    return 1;
                }
                if (message != WM_PAINT) {
                    return std::nullopt;
                }
                PAINTSTRUCT paint;
                if (HDC dc = BeginPaint(window, &paint)) {
                    BitBlt(dc, 0, 0, drawn->width, drawn->height, drawn->memory.get(), 0, 0,
                           SRCCOPY);
                }
                EndPaint(window, &paint);
                return 0;
            });
        HWND curtain = parts->window->get();
        // Transparent: the frame underneath is not clipped by it and so draws in full. Owned
        // by the frame: above it, never in the taskbar, never given the focus.
        SetWindowLongPtrW(curtain, GWL_EXSTYLE,
                          GetWindowLongPtrW(curtain, GWL_EXSTYLE) | WS_EX_TRANSPARENT |
                              WS_EX_NOACTIVATE);
        SetWindowLongPtrW(curtain, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(hwnd));
        // Right above the frame: a window that covers part of it stays on top.
        HWND above = GetWindow(hwnd, GW_HWNDPREV);
        if (!SetWindowPos(curtain, above ? above : HWND_TOP, area.left, area.top, parts->width,
                          parts->height, SWP_NOACTIVATE | SWP_SHOWWINDOW)) {
            return;
        }
        UpdateWindow(curtain);
        parts_ = std::move(parts);
    } catch (const std::exception&) {
        // No curtain: the redraw shows as it happens.
    }
}

FrameCurtain::~FrameCurtain() {
    if (!parts_) {
        return;
    }
    // The curtain shows the frame's finished drawing in one paint before it goes: a window's
    // DC reads what the window drew, also where it is covered.
    const WindowDc frame(GetDC(parts_->frame), WindowDcRelease{parts_->frame});
    if (frame && BitBlt(parts_->memory.get(), 0, 0, parts_->width, parts_->height, frame.get(), 0,
                        0, SRCCOPY)) {
        InvalidateRect(parts_->window->get(), nullptr, FALSE);
        UpdateWindow(parts_->window->get());
        GdiFlush();
    }
    parts_->window.reset();
}

} // namespace vantrel
