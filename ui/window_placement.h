#pragma once
// Measuring the settings window's frame and fitting it into its monitor's work area.
#include "ui/tk/tk_interp.h"
#include "ui/window_frame.h"

#include <string>

namespace vantrel {

// All in physical screen pixels; rectangles are [left, top, right, bottom].
struct WindowGeometry {
    std::uintptr_t hwnd = 0;
    PixelRect work_area{};
    PixelRect outer_bounds{};
    PixelRect client_bounds{}; // the toplevel itself, from Tk's position and size
};

WindowGeometry native_window_geometry(tk::TkInterp& tk, const std::string& toplevel);

// Fits the client into the work area (lowering the minimum size where needed) and moves the
// frame centred horizontally, a third of the free height down, without activating it.
void centre(tk::TkInterp& tk, const std::string& toplevel);

} // namespace vantrel
