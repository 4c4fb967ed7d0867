#pragma once
// The settings window's real top-level frame (Tk wraps each toplevel in a frame window of its
// own), measured and moved through Win32 in physical pixels.
#include "ui/window_placement_rules.h"

#include <cstdint>

namespace vantrel {

struct FrameMeasurement {
    std::uintptr_t hwnd = 0; // the frame window
    PixelRect work_area{};   // of the monitor nearest to it
    PixelRect outer{};       // the frame's rectangle, title bar and borders included
};

// From the handle of any window inside the frame (Tk's `winfo id` of the toplevel). Throws
// SystemError with the system's code when a call fails.
FrameMeasurement measure_frame(std::uintptr_t window);

// Moves the frame without resizing, restacking or activating it. Throws SystemError.
void move_frame(std::uintptr_t hwnd, int x, int y);

} // namespace vantrel
