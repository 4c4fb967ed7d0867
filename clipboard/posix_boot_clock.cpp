#include "clipboard/boot_clock.h"

#include <time.h>

namespace vantrel {

// CLOCK_BOOTTIME is CLOCK_MONOTONIC plus the time spent suspended.
double boot_clock_seconds() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace vantrel
