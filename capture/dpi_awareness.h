#pragma once
// The order of the attempts that make the process DPI-aware, apart from the system calls
// that make them, so that the order can be tested where the calls cannot fail (Wine answers
// the first "invalid" and the later ones "already set").
#include <functional>

namespace vantrel {

// Each answers whether it succeeded; a function the system lacks answers false.
struct DpiAwarenessAttempts {
    std::function<bool()> per_monitor_v2; // SetProcessDpiAwarenessContext, context -4
    std::function<bool()> per_monitor;    // shcore's SetProcessDpiAwareness(2) == S_OK
    std::function<void()> system_aware;   // SetProcessDPIAware; its result is not looked at
};

// Makes each attempt only when the one before did not succeed. An attempt that throws did not
// succeed; a failure of the last one is ignored.
void make_dpi_aware(const DpiAwarenessAttempts& attempts) noexcept;

} // namespace vantrel
