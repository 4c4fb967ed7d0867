#pragma once
// Process-wide values, fixed for the life of the process.
#include <string_view>

namespace vantrel {

inline constexpr std::string_view APP_NAME = "Vantrel";
inline constexpr std::string_view APP_VERSION = "0.3.1";
// The smallest selection, in screen pixels, in each direction.
inline constexpr int MIN_DRAG = 5;

} // namespace vantrel
