#pragma once
#include <cstdint>

namespace vantrel {

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4), the
// rounding every scaled length and timer delay uses.
std::int64_t round_half_even(double value);

} // namespace vantrel
