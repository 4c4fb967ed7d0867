#include "selfcheck/paint_timings.h"

#include "common/errors.h"

#include <algorithm>
#include <vector>

namespace vantrel {

namespace {
constexpr std::size_t REPAINTS = 60;
constexpr std::size_t P95_INDEX = 56;
} // namespace

PaintTimings summarize_paint_timings(std::span<const double> durations_ms) {
    if (durations_ms.size() != REPAINTS) {
        throw ValueError("the repaint summary needs 60 durations");
    }
    std::vector<double> sorted(durations_ms.begin(), durations_ms.end());
    std::sort(sorted.begin(), sorted.end());
    return {(sorted[REPAINTS / 2 - 1] + sorted[REPAINTS / 2]) / 2, sorted[P95_INDEX]};
}

} // namespace vantrel
