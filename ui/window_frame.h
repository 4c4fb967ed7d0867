#pragma once
// The settings window's real top-level frame (Tk wraps each toplevel in a frame window of its
// own), measured and moved through Win32 in physical pixels.
#include "ui/window_placement_rules.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace vantrel {

struct FrameMeasurement {
    std::uintptr_t hwnd = 0; // the frame window
    PixelRect work_area{};   // of the monitor nearest to it, clear of a visible taskbar
    PixelRect outer{};       // the frame as the user sees it, title bar and borders included
    PixelRect window_rect{}; // the window's rectangle: `outer` and any invisible borders
};

// From the handle of any window inside the frame (Tk's `winfo id` of the toplevel). The
// visible frame comes from the window manager's extended frame bounds where it answers, else
// it is the window's rectangle. Throws SystemError with the system's code when a call fails.
FrameMeasurement measure_frame(std::uintptr_t window);

// Asks the window manager not to animate the showing and hiding of the frame that holds
// `window`, so that a screen grab just after a hide cannot catch it fading. Tk makes the frame
// when the toplevel is first mapped (and again when its style changes), so this is asked after
// mapping. Never throws; without a compositor the request changes nothing.
void disable_frame_transitions(std::uintptr_t window) noexcept;

// Follows the frame across monitors of different scale, which Tk 8.6 does not: on
// WM_DPICHANGED the frame takes the rectangle Windows suggests for the new monitor and
// `changed` is called with the new dots per inch. The watch ends with the object or with the
// frame. Throws SystemError when the frame cannot be watched.
class FrameDpiWatch {
public:
    FrameDpiWatch(std::uintptr_t frame, std::function<void(int dpi)> changed);
    ~FrameDpiWatch();
    FrameDpiWatch(const FrameDpiWatch&) = delete;
    FrameDpiWatch& operator=(const FrameDpiWatch&) = delete;

    // Run by the frame's window procedure for each WM_DPICHANGED; catches at its edge.
    void dpi_changed(int dpi, const PixelRect& suggested) noexcept;

private:
    std::uintptr_t frame_;
    std::function<void(int)> changed_;
};

// Where no compositor presents finished frames (Wine; Windows without desktop composition), the
// windows that a hidden frame uncovers repaint in their own processes and in their own time,
// and a screen grab at once can catch them half drawn. Made while the frame still shows, `wait`
// returns, after the frame has been hidden, once the uncovered area has come to rest (see
// wait_for_still_screen), or after a second at most. With a compositor it only flushes it, and
// falls back to the wait when the flush fails. Never throws.
class UncoveredRepaint {
public:
    explicit UncoveredRepaint(std::uintptr_t frame) noexcept;
    void wait() noexcept;

private:
    bool composed_ = false;
    PixelRect area_{};
    std::uint64_t covered_ = 0;
};

// Moves the frame without resizing, restacking or activating it. Throws SystemError.
void move_frame(std::uintptr_t hwnd, int x, int y);

// Holds back the painting of a shown frame while its content is made again. Wine draws each
// new child window as it maps and puts the frame on screen in between, so a rebuilt page
// would show empty for most of its build. While held the screen keeps the old content; when
// the hold ends painting resumes and the whole frame is drawn afresh, once. A frame that is
// not shown, or is already held, is left alone: releasing a hidden frame would mark it
// visible. Never throws.
class FramePaintHold {
public:
    explicit FramePaintHold(std::uintptr_t frame) noexcept;
    ~FramePaintHold();
    FramePaintHold(const FramePaintHold&) = delete;
    FramePaintHold& operator=(const FramePaintHold&) = delete;

    bool held() const { return held_; }

    // Ends the hold without asking the frame's windows to paint: the caller draws all of
    // them itself at once, before the thread next waits for messages, and then calls
    // `drawn`. Painting on request comes window by window, and Wine puts the frame on
    // screen at each window's end of painting, so a frame drawn that way shows half old,
    // half new.
    void release_for_drawing() noexcept;
    // After the caller's drawing: hands it to the screen in one piece and repaints the
    // frame's border.
    void drawn() noexcept;

private:
    std::uintptr_t frame_;
    bool held_ = false;
};

// A picture of a shown frame's client area, as the screen shows it, in a window of its own
// laid over the frame while the frame is drawn afresh underneath. Other threads of the
// process put every window's drawing on screen whenever they wait for messages, so a redraw
// would otherwise reach the screen in parts (a body in the new theme under the old header).
// The curtain does not clip the frame: the frame draws its whole content while covered, the
// curtain takes that finished picture in one paint and goes. A frame that is not shown, or
// is minimised, gets none. Never throws: without a curtain the redraw shows as it happens.
class FrameCurtain {
public:
    explicit FrameCurtain(std::uintptr_t frame) noexcept;
    ~FrameCurtain();
    FrameCurtain(const FrameCurtain&) = delete;
    FrameCurtain& operator=(const FrameCurtain&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace vantrel
