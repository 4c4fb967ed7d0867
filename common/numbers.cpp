#include "common/numbers.h"

#include <cmath>

namespace vantrel {

std::int64_t round_half_even(double value) {
    const double floor = std::floor(value);
    const double diff = value - floor;
    double result = floor;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0)) {
        result = floor + 1.0;
    }
    return static_cast<std::int64_t>(result);
}

} // namespace vantrel
