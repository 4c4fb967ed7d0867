#pragma once
// The grab job that the capture worker runs: wait for the compositor, grab every monitor and
// bring the grab to the virtual screen's size. The overlay shades what it shows itself. It reads
// nothing but its request and answers with one record.
#include "capture/bgra_pixels.h"
#include "image/image.h"

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace vantrel {

// Grabs all monitors into one image of the whole virtual screen, its pixel (0, 0) at the
// virtual screen's top-left corner.
using GrabAllMonitors = std::function<Image()>;

struct GrabRequest {
    std::uint64_t generation = 0;
    int width = 0; // the stored bounds' size
    int height = 0;
};

// The payload of "capture_ready".
struct GrabResult {
    std::uint64_t generation = 0;
    Image shot;    // the grab as it came
    Image display; // `shot` itself when it has the requested size, else `shot` resized
    // The screen copy's own rows (and their shaded layer) when they hold `display`'s pixels,
    // else empty: the overlay draws from them as they are, without going through `display`.
    BgraRows rows;
    double elapsed_ms = 0;
};

// The payload of "capture_failed".
struct GrabFailure {
    std::uint64_t generation = 0;
    std::string error;
};

using GrabOutcome = std::variant<GrabResult, GrabFailure>;

// Runs the job: `flush_compositor` (its outcome is not looked at), `grab_all` and the resize
// to the requested size when the sizes differ (bicubic). Any failure of those steps becomes a
// GrabFailure carrying its text; the job itself never throws. The elapsed time covers the
// whole job, on the steady clock. `rows`, when given, are the grab's own rows, set by
// `grab_all`; the result keeps them only when `display` is the grab as it came.
GrabOutcome run_grab_job(const GrabRequest& request, const std::function<void()>& flush_compositor,
                         const GrabAllMonitors& grab_all, BgraRows* rows = nullptr);

} // namespace vantrel
