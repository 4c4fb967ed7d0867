#include "selfcheck/hold_time.h"

#include "common/numbers.h"

#include <algorithm>
#include <limits>

namespace vantrel {

int hold_milliseconds(double seconds) {
    const double longest = std::numeric_limits<int>::max();
    return static_cast<int>(round_half_even(std::clamp(seconds * 1000.0, 0.0, longest)));
}

} // namespace vantrel
