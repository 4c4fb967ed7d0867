#pragma once
// The grab job that the capture worker runs: wait for the compositor, grab every monitor,
// bring the grab to the virtual screen's size and shade it. It reads nothing but its request
// and answers with one record.
#include "image/image.h"
#include "image/pixel_pool.h"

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
    Image dimmed;  // `display` under a 50% black layer
    double elapsed_ms = 0;
};

// The payload of "capture_failed".
struct GrabFailure {
    std::uint64_t generation = 0;
    std::string error;
};

using GrabOutcome = std::variant<GrabResult, GrabFailure>;

// Runs the job: `flush_compositor` (its outcome is not looked at), `grab_all`, the resize to
// the requested size when the sizes differ (bicubic), and the shading. Any failure of those
// steps becomes a GrabFailure carrying its text; the job itself never throws. The elapsed
// time covers the whole job, on the steady clock. With a pool the shaded image's pixels come
// from it.
GrabOutcome run_grab_job(const GrabRequest& request, const std::function<void()>& flush_compositor,
                         const GrabAllMonitors& grab_all, PixelPool* pool = nullptr);

} // namespace vantrel
