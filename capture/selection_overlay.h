#pragma once
// The selection overlay of a capture: the frozen screen under a 50% shade over the whole
// virtual screen; dragging with the left button shows the selection unshaded inside a
// one-pixel #ffb300 ring, with a label giving its size. The controller owns one for the
// program's life and shows it for the Selecting state of each capture.
//
// Design, for speed (the figures behind it: notes/overlay-figures.md):
// - Tk keeps the window (a borderless topmost toplevel), the size label, the bindings, the
//   focus and the grab. The two pixel layers are painted by a native child window
//   (OverlayLayers) straight from the grab's 32-bit rows and their shaded layer, which the
//   capture worker makes with the grab, so a show copies no pixels: Tk photos are slow to
//   show the first time under Wine and repaint the whole canvas area on every pointer move.
//   A repaint draws only the rows and columns whose layer changes.
// - The toplevel, its child window and the label are made once and kept withdrawn between
//   captures, which shows faster than a fresh overlay. Withdrawn, the overlay is invisible
//   and holds no grab; its layers are let go (or zeroed, when written from an image) shortly
//   after the teardown, once the window's removal has reached the screen, and a show loads
//   new ones before the window is mapped: no earlier screen's pixels can be shown. The
//   window's layout is done by prepare() and redone only for new bounds.
//
// Event data reaches C++ only as the %X/%Y substitutions of a generated command name.
// Pointer moves are coalesced into at most one repaint per 8 ms showing the latest position;
// the first move after a pause is painted at once.
#include "capture/bgra_pixels.h"
#include "capture/capture_rules.h"
#include "capture/selection_overlay_frame.h"
#include "image/image.h"
#include "ui/tk/tk_interp.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

class OverlayLayers;

struct SelectionOverlayStyle {
    std::vector<std::string> caption_font; // the Tk font description of the label
    LabelSpacing spacing;                  // already scaled to the interface
};

// What the user did; each is called from a Tk event while the overlay shows. A callback may
// hide or destroy the overlay.
struct SelectionOverlayCallbacks {
    // The left button went up: the press point when the press was on the overlay, and the
    // release point, in screen pixels.
    std::function<void(std::optional<ScreenPoint> origin, ScreenPoint release)> release;
    // Escape or the right button: cancel the capture.
    std::function<void()> cancel;
    // Alt+F4 or the window's close request: close as the settings window's close does.
    std::function<void()> close;
};

class SelectionOverlay {
public:
    // Builds the withdrawn overlay. Throws TclError or SystemError.
    SelectionOverlay(tk::TkInterp& tk, SelectionOverlayStyle style,
                     SelectionOverlayCallbacks callbacks);
    ~SelectionOverlay();
    SelectionOverlay(const SelectionOverlay&) = delete;
    SelectionOverlay& operator=(const SelectionOverlay&) = delete;

    // Lays the withdrawn window out for a virtual screen of `size`, ahead of the first capture.
    // Throws TclError.
    void prepare(Size size);
    // Shows `display` under a 50% shade over `bounds`, complete in one step, takes the
    // foreground and the focus (foreground.h: also where Windows' foreground lock refuses
    // Tk's request) and sets a Tk grab. `display` has the bounds' size and is what the
    // selection shows; `rows`, when they bring their shaded layer, are its pixels as the grab's
    // own 32-bit rows, which the layers draw from until shortly after the hide. Throws on
    // failure (the overlay is then hidden again).
    void show(const ScreenBounds& bounds, const Image& display, const BgraRows& rows = {});
    // Releases the grab, withdraws the window, cancels a pending repaint and forgets the press;
    // the layers are let go shortly after. Failures are ignored. Safe when not showing.
    void hide() noexcept;

    bool showing() const noexcept { return showing_; }
    // Showing, and the foreground window: this process may still hand the foreground on.
    bool holds_foreground() const noexcept;
    // The toplevel's frame window (`wm frame`).
    std::uintptr_t frame_handle() const;
    bool dragging() const noexcept { return origin_.has_value(); }
    // The Tk path of the toplevel.
    const std::string& window() const noexcept { return path_; }
    // Milliseconds of the last show ("presentMs") and of the last repaint
    // ("lastDragDispatchMs").
    double present_ms() const noexcept { return present_ms_; }
    std::optional<double> last_drag_dispatch_ms() const noexcept { return last_dispatch_ms_; }
    // Repaints run since construction.
    std::uint64_t repaints() const noexcept { return repaints_; }

    // The pointer's handlers as the bindings run them, for the self-check, which drives the
    // selection without a pointer. `release_at` may end and destroy the overlay; `paint_at`
    // repaints at once with `point` as the pointer's position while a drag is under way.
    void press_at(ScreenPoint point) { press(point); }
    void release_at(ScreenPoint point);
    void paint_at(ScreenPoint point);

private:
    void bind_events();
    // Gives the withdrawn toplevel `bounds` unless it already has them.
    void place(const ScreenBounds& bounds);
    void press(ScreenPoint point);
    void drag(ScreenPoint point);
    void paint_selection();
    void end(const std::function<void()>& callback);
    static ScreenPoint point_of(const tk::Words& args);

    tk::TkInterp& tk_;
    SelectionOverlayStyle style_;
    SelectionOverlayCallbacks callbacks_;
    std::string path_;
    std::string label_;
    std::string applied_geometry_; // the "wm geometry" Tk has laid out, empty when unknown
    std::vector<tk::Command> commands_;
    std::unique_ptr<OverlayLayers> layers_;

    bool showing_ = false;
    ScreenBounds bounds_;
    std::optional<ScreenPoint> origin_;
    std::optional<ScreenPoint> pending_;
    tk::Timer frame_timer_;
    tk::Timer clear_timer_;
    std::optional<PixelBox> shown_; // the last non-empty selection painted
    std::optional<std::chrono::steady_clock::time_point> last_paint_;
    double present_ms_ = 0;
    std::optional<double> last_dispatch_ms_;
    std::uint64_t repaints_ = 0;
};

} // namespace vantrel
