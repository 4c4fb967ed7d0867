#pragma once
// Process-wide values, fixed for the life of the process.
#include <string_view>

namespace vantrel {

inline constexpr std::string_view APP_NAME = "Vantrel";
inline constexpr std::string_view APP_VERSION = "0.3.1";
// The smallest selection, in screen pixels, in each direction.
inline constexpr int MIN_DRAG = 5;
// The one-pixel selection border and the window's yellow accents; never themed.
inline constexpr std::string_view SELECTION_COLOR = "#ffb300";

} // namespace vantrel
