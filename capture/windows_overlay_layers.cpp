#include "capture/windows_overlay_layers.h"

#include "capture/selection_overlay_pixels.h"
#include "common/windows_error.h"
#include "common/windows_gdi.h"
#include "common/windows_message_window.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace vantrel {
namespace {

constexpr wchar_t CLASS_NAME[] = L"VantrelOverlayLayers";
constexpr COLORREF RING_COLOUR = RGB(0xff, 0xb3, 0x00);

} // namespace

struct OverlayLayers::Window {
    UniqueGdi<HBRUSH> ring_brush{CreateSolidBrush(RING_COLOUR)};
    Size size;
    // What both layers draw from: the grab's own rows, held while loaded, or `own_clear` and
    // `own_shaded`, written from an image.
    BgraRows layers;
    std::vector<std::uint8_t> own_clear;
    std::vector<std::uint8_t> own_shaded;
    std::optional<PixelBox> selection;
    std::optional<MessageWindow> surface; // declared last: destroyed before what it paints

    HWND hwnd() const { return surface->get(); }

    // Copies `r` of a layer to the same place in `dc`: the layer's rows from r's top as a
    // top-down DIB of r's height, so that no bitmap or memory DC stands between.
    void blit(HDC dc, const RECT& r, const std::uint8_t* layer) const {
        const int w = r.right - r.left;
        const int h = r.bottom - r.top;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = static_cast<LONG>(layers.stride / 4);
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(w), static_cast<DWORD>(h), r.left,
                          0, 0, static_cast<UINT>(h),
                          layer + static_cast<std::size_t>(r.top) * layers.stride, &info,
                          DIB_RGB_COLORS);
    }

    void draw(HDC dc, const std::vector<LayerBox>& boxes, const RECT* clip) const {
        for (const LayerBox& b : boxes) {
            RECT r{b.box.left, b.box.top, b.box.right, b.box.bottom};
            if (clip && !IntersectRect(&r, &r, clip)) {
                continue;
            }
            switch (b.layer) {
            case Layer::ring:
                FillRect(dc, &r, ring_brush.get());
                break;
            case Layer::clear:
                blit(dc, r, layers.pixels);
                break;
            case Layer::shaded:
                blit(dc, r, layers.shaded);
                break;
            }
        }
    }

    // The boxes are worked out first, so that nothing can throw between BeginPaint and
    // EndPaint and leave the window marked for painting.
    void paint(HWND window) const {
        const std::vector<LayerBox> boxes = frame_changes(std::nullopt, selection, size);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (dc && layers.shaded) {
            draw(dc, boxes, &ps.rcPaint);
        }
        EndPaint(window, &ps);
    }

    std::optional<LRESULT> handle(HWND window, UINT message) const {
        switch (message) {
        case WM_NCHITTEST:
            return HTTRANSPARENT; // the pointer belongs to the Tk window beneath
        case WM_ERASEBKGND:
            return 1; // every pixel is painted from the layers
        case WM_PAINT:
            paint(window);
            return 0;
        default:
            return std::nullopt;
        }
    }
};

OverlayLayers::OverlayLayers(std::uintptr_t parent) : window_(std::make_unique<Window>()) {
    if (!window_->ring_brush) {
        throw_last_error("Could not make the selection's brush");
    }
    Window* w = window_.get();
    w->surface.emplace(
        CLASS_NAME, MessageWindow::Kind::child,
        [w](HWND hwnd, UINT message, WPARAM, LPARAM) { return w->handle(hwnd, message); },
        // Nothing throws through the system; a failed paint leaves the old pixels.
        [](const char* what) { std::fprintf(stderr, "overlay paint failed: %s\n", what); }, L"",
        reinterpret_cast<HWND>(parent));
    // Below every sibling: Tk's widgets of the overlay stay on top.
    SetWindowPos(w->hwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

OverlayLayers::~OverlayLayers() = default;

void OverlayLayers::load(const Image& display, const BgraRows& rows) {
    if (display.empty() || (!rows.empty() && rows.size != display.size())) {
        throw ValueError("the overlay's pixels must have the image's size");
    }
    Window& w = *window_;
    if (rows.shaded) {
        w.layers = rows; // nothing to copy: the grab's rows are the layers
    } else {
        const std::size_t stride = static_cast<std::size_t>(display.width()) * 4;
        const std::size_t bytes = stride * static_cast<std::size_t>(display.height());
        w.layers = {};
        w.own_clear.resize(bytes);
        w.own_shaded.resize(bytes);
        write_layers(display, {w.own_clear.data(), w.own_shaded.data(), stride});
        w.layers =
            BgraRows{nullptr, w.own_clear.data(), display.size(), stride, w.own_shaded.data()};
    }
    w.size = display.size();
    w.selection.reset();
    SetWindowPos(w.hwnd(), HWND_BOTTOM, 0, 0, w.size.width, w.size.height, SWP_NOACTIVATE);
    InvalidateRect(w.hwnd(), nullptr, FALSE);
}

void OverlayLayers::show_selection(const PixelBox& selection) {
    Window& w = *window_;
    const std::vector<LayerBox> boxes = frame_changes(w.selection, selection, w.size);
    w.selection = selection;
    if (const WindowDc dc(GetDC(w.hwnd()), WindowDcRelease{w.hwnd()}); dc) {
        w.draw(dc.get(), boxes, nullptr);
    }
    GdiFlush(); // to the screen now: Wine otherwise shows the drawing only at its next flush
    // Wine copies a window's drawing to the screen when its thread finds no message waiting;
    // the label's repaint and moves that follow would keep messages waiting until they are
    // done. A look for a message no window is sent finds none, and hands the ring on now.
    MSG none;
    PeekMessageW(&none, w.hwnd(), WM_APP + 0x3fff, WM_APP + 0x3fff, PM_NOREMOVE | PM_NOYIELD);
}

void OverlayLayers::paint_now() const {
    UpdateWindow(window_->hwnd());
    GdiFlush();
}

void OverlayLayers::clear() noexcept {
    Window& w = *window_;
    GdiFlush();    // GDI may still be drawing from the layers
    w.layers = {}; // the grab's rows go back to the grabber
    std::fill(w.own_clear.begin(), w.own_clear.end(), std::uint8_t{0});
    std::fill(w.own_shaded.begin(), w.own_shaded.end(), std::uint8_t{0});
    w.selection.reset();
}

} // namespace vantrel
