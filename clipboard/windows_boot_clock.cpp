#include "clipboard/boot_clock.h"

#include <windows.h>

namespace vantrel {

// GetTickCount64 counts the time the computer spends asleep or hibernating, unlike
// QueryUnbiasedInterruptTime; its 10-16 ms steps are far finer than a one-second tick.
double boot_clock_seconds() {
    return static_cast<double>(GetTickCount64()) / 1000.0;
}

} // namespace vantrel
