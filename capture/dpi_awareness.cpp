#include "capture/dpi_awareness.h"

namespace vantrel {
namespace {

bool succeeded(const std::function<bool()>& attempt) noexcept {
    try {
        return attempt && attempt();
    } catch (...) {
        return false;
    }
}

} // namespace

void make_dpi_aware(const DpiAwarenessAttempts& attempts) noexcept {
    if (succeeded(attempts.per_monitor_v2) || succeeded(attempts.per_monitor)) {
        return;
    }
    try {
        if (attempts.system_aware) {
            attempts.system_aware();
        }
    } catch (...) {
        // Nothing is left to try: the process stays as it is.
    }
}

} // namespace vantrel
