#pragma once
// The arithmetic that fits the settings window into a monitor's work area: no window needed.
#include <array>

namespace vantrel {

// A width and height in physical pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
};

// A rectangle [left, top, right, bottom] in physical pixels, right and bottom exclusive.
using PixelRect = std::array<int, 4>;

// The client size to set and where the outer frame goes.
struct FittedWindow {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;

    bool operator==(const FittedWindow&) const = default;
};

// Keeps the client size when it fits the work area less `chrome` (title bar and borders) and a
// margin on each side, else shrinks it (never below 1 x 1, never growing it); centres the
// outer frame horizontally and puts one third of the free height above it, never closer than
// the margin to the top. The margin is cut to an eighth of a work area under 64 pixels.
FittedWindow fit_client_to_work_area(PixelSize client, PixelSize chrome, const PixelRect& work_area,
                                     int margin = 8);

} // namespace vantrel
