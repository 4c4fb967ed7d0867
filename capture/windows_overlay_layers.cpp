#include "capture/windows_overlay_layers.h"

#include "capture/selection_overlay_pixels.h"
#include "common/windows_error.h"
#include "common/windows_gdi.h"
#include "common/windows_message_window.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace vantrel {
namespace {

constexpr wchar_t CLASS_NAME[] = L"VantrelOverlayLayers";
constexpr COLORREF RING_COLOUR = RGB(0xff, 0xb3, 0x00);

// One layer's pixels: a bitmap, selected into a memory DC to draw from.
struct Bitmap {
    DibSection dib;
    UniqueMemoryDc dc;
    std::unique_ptr<SelectedObject> selected; // declared last: goes before the DC and bitmap

    static Bitmap make(Size size) {
        Bitmap layer;
        layer.dib = make_dib_section(size.width, size.height);
        layer.dc.reset(CreateCompatibleDC(nullptr));
        if (!layer.dc) {
            throw_last_error("Could not make a drawing surface");
        }
        layer.selected = std::make_unique<SelectedObject>(layer.dc.get(), layer.dib.bitmap.get());
        return layer;
    }
};

} // namespace

struct OverlayLayers::Window {
    UniqueGdi<HBRUSH> ring_brush{CreateSolidBrush(RING_COLOUR)};
    Size size;
    Bitmap shaded;
    Bitmap clear;
    std::optional<PixelBox> selection;
    std::optional<MessageWindow> surface; // declared last: destroyed before what it paints

    HWND hwnd() const { return surface->get(); }

    void draw(HDC dc, const std::vector<LayerBox>& boxes, const RECT* clip) const {
        for (const LayerBox& b : boxes) {
            RECT r{b.box.left, b.box.top, b.box.right, b.box.bottom};
            if (clip && !IntersectRect(&r, &r, clip)) {
                continue;
            }
            const int w = r.right - r.left;
            const int h = r.bottom - r.top;
            switch (b.layer) {
            case Layer::ring:
                FillRect(dc, &r, ring_brush.get());
                break;
            case Layer::clear:
                BitBlt(dc, r.left, r.top, w, h, clear.dc.get(), r.left, r.top, SRCCOPY);
                break;
            case Layer::shaded:
                BitBlt(dc, r.left, r.top, w, h, shaded.dc.get(), r.left, r.top, SRCCOPY);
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
        if (dc && shaded.dib.bits) {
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

void OverlayLayers::reserve(Size size) {
    Window& w = *window_;
    if (size == w.size && w.shaded.dib.bits) {
        return;
    }
    w.shaded = Bitmap{};
    w.clear = Bitmap{};
    w.size = {};
    w.shaded = Bitmap::make(size);
    w.clear = Bitmap::make(size);
    w.size = size;
    clear(); // touches every page now rather than during a capture
}

void OverlayLayers::load(const Image& display, const BgraRows& rows) {
    if (display.empty() || (!rows.empty() && rows.size != display.size())) {
        throw ValueError("the overlay's pixels must have the image's size");
    }
    reserve(display.size());
    Window& w = *window_;
    const LayerRows out{w.clear.dib.bits, w.shaded.dib.bits, w.clear.dib.stride()};
    if (rows.empty()) {
        write_layers(display, out);
    } else {
        write_layers(rows, out);
    }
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
    GdiFlush(); // GDI may still be drawing from the layers
    for (Bitmap* layer : {&w.shaded, &w.clear}) {
        if (layer->dib.bits) {
            std::memset(layer->dib.bits, 0,
                        layer->dib.stride() * static_cast<std::size_t>(layer->dib.height));
        }
    }
    w.selection.reset();
}

} // namespace vantrel
