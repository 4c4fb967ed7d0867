#include "capture/grab_job.h"

#include "capture/capture_rules.h"
#include "common/elapsed.h"
#include "common/errors.h"

#include <chrono>
#include <exception>
#include <utility>

namespace vantrel {

GrabOutcome run_grab_job(const GrabRequest& request, const std::function<void()>& flush_compositor,
                         const GrabAllMonitors& grab_all, BgraRows* rows) {
    const auto start = std::chrono::steady_clock::now();
    try {
        if (flush_compositor) {
            flush_compositor();
        }
        if (!grab_all) {
            throw SystemError("No screen grabber is set");
        }
        GrabResult result;
        result.generation = request.generation;
        result.shot = grab_all();
        result.display = display_image(result.shot, Size{request.width, request.height});
        if (rows && result.display.shares_pixels_with(result.shot) &&
            rows->size == result.shot.size()) {
            result.rows = std::move(*rows);
        }
        result.elapsed_ms = ms_since(start);
        return result;
    } catch (const std::exception& e) {
        return GrabFailure{request.generation, e.what()};
    } catch (...) {
        return GrabFailure{request.generation, "unknown error"};
    }
}

} // namespace vantrel
