#include "clipboard/tests/windows_test_support.h"

#include "common/errors.h"
#include "common/program_dir.h"
#include "common/windows_text.h"

#include <windows.h>

namespace vantrel::testing {
namespace {

[[noreturn]] void fail(const std::string& what) {
    const DWORD code = GetLastError();
    throw SystemError(what + ": " + system_message(code), code);
}

// One argument as CommandLineToArgvW reads it back.
std::wstring quoted(const std::wstring& arg) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

// Waits for `handle` while dispatching this thread's messages. A clipboard owner has to
// answer WM_DESTROYCLIPBOARD when another program empties the clipboard, or that program
// stalls (five seconds under Wine) waiting for it.
bool wait_pumping(HANDLE handle, DWORD timeout_ms) {
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        const DWORD woke = MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) {
            return true;
        }
        if (woke != WAIT_OBJECT_0 + 1) {
            return false;
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }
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
    return wait_pumping(handle_, timeout_ms);
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
    const std::wstring path = (program_dir() / (program + ".exe")).wstring();
    std::wstring command = quoted(path);
    for (const std::string& arg : args) {
        command += L" " + quoted(widen(arg));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        fail("CreateProcessW " + program);
    }
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    id_ = info.dwProcessId;
}

ChildProcess::~ChildProcess() {
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
}

long ChildProcess::wait(unsigned long timeout_ms) {
    if (!wait_pumping(process_, timeout_ms)) {
        return -1;
    }
    DWORD status = 0;
    GetExitCodeProcess(process_, &status);
    return static_cast<long>(status);
}

std::string unique_name(const std::string& purpose) {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return "Local\\vantrel-test-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(now.QuadPart) + "-" + purpose;
}

} // namespace vantrel::testing
