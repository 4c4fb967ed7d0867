#include "clipboard/tests/windows_test_support.h"

#include "common/errors.h"
#include "common/windows_text.h"
#include "tests/support/message_wait.h"

#include <windows.h>

namespace vantrel::testing {
namespace {

[[noreturn]] void fail(const std::string& what) {
    const DWORD code = GetLastError();
    throw SystemError(what + ": " + system_message(code), code);
}

} // namespace

HiddenWindow::HiddenWindow()
    : hwnd_(CreateWindowExW(0, L"STATIC", L"vantrel clipboard test", WS_POPUP, 0, 0, 1, 1, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr)) {
    if (!hwnd_) {
        fail("CreateWindowExW");
    }
}

HiddenWindow::~HiddenWindow() {
    DestroyWindow(static_cast<HWND>(hwnd_));
}

NamedEvent::NamedEvent(const std::string& name)
    : handle_(CreateEventW(nullptr, TRUE, FALSE, widen(name).c_str())) {
    if (!handle_) {
        fail("CreateEventW " + name);
    }
}

NamedEvent::~NamedEvent() {
    CloseHandle(handle_);
}

void NamedEvent::set() {
    SetEvent(handle_);
}

bool NamedEvent::wait(unsigned long timeout_ms) {
    return wait_dispatching_messages(handle_, timeout_ms);
}

std::string unique_name(const std::string& purpose) {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return "Local\\vantrel-test-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(now.QuadPart) + "-" + purpose;
}

} // namespace vantrel::testing
