#pragma once
// The summary of the self-check's timed selection repaints.
#include <span>

namespace vantrel {

struct PaintTimings {
    double median_ms = 0; // the mean of the two middle values (an even count)
    double p95_ms = 0;    // the value at position 56 of 60 in ascending order
};

// Throws ValueError unless exactly 60 durations are given.
PaintTimings summarize_paint_timings(std::span<const double> durations_ms);

} // namespace vantrel
