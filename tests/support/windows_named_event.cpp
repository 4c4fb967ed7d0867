#include "tests/support/windows_named_event.h"
#include "common/windows_error.h"
#include "common/windows_text.h"
#include "tests/support/message_wait.h"

#include <windows.h>

namespace vantrel::testing {

NamedEvent::NamedEvent(const std::string& name)
    : handle_(CreateEventW(nullptr, TRUE, FALSE, widen(name).c_str())) {
    if (!handle_) {
        throw_last_error("CreateEventW " + name);
    }
}

void NamedEvent::set() {
    SetEvent(handle_.get());
}

bool NamedEvent::wait(unsigned long timeout_ms) {
    return wait_dispatching_messages(handle_.get(), timeout_ms);
}

std::string unique_name(const std::string& purpose) {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return "Local\\vantrel-test-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(now.QuadPart) + "-" + purpose;
}

} // namespace vantrel::testing
