#include "instance/windows_instance.h"

#include "common/errors.h"
#include "common/windows_text.h"

#include <utility>
// clang-format off
#include <windows.h>
#include <sddl.h> // needs <windows.h> first
// clang-format on

namespace vantrel {
namespace {

[[noreturn]] void fail(DWORD code) {
    throw SystemError(system_message(code), code);
}

struct LocalFreer {
    void operator()(void* memory) const noexcept { LocalFree(memory); }
};

struct TokenCloser {
    void operator()(HANDLE token) const noexcept { CloseHandle(token); }
};

// WaitForSingleObject with no wait; a failed wait is a system error.
DWORD try_wait(HANDLE handle) {
    const DWORD result = WaitForSingleObject(handle, 0);
    if (result == WAIT_FAILED) {
        fail(GetLastError());
    }
    return result;
}

HANDLE create_event(const std::string& name) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, widen(name).c_str());
    if (!event) {
        fail(GetLastError());
    }
    return event;
}

} // namespace

std::string current_user_sid() {
    HANDLE raw_token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw_token)) {
        fail(GetLastError());
    }
    const std::unique_ptr<void, TokenCloser> token(raw_token);

    // The first call only learns the size; its own failure is expected.
    DWORD size = 0;
    GetTokenInformation(raw_token, TokenUser, nullptr, 0, &size);
    if (size == 0) {
        fail(GetLastError());
    }
    std::vector<unsigned char> buffer(size);
    if (!GetTokenInformation(raw_token, TokenUser, buffer.data(), size, &size)) {
        fail(GetLastError());
    }
    const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());

    wchar_t* raw_text = nullptr;
    if (!ConvertSidToStringSidW(user->User.Sid, &raw_text)) {
        fail(GetLastError());
    }
    const std::unique_ptr<wchar_t, LocalFreer> text(raw_text);
    return narrow(raw_text);
}

std::string default_instance_name() {
    return "Local\\Vantrel." + current_user_sid();
}

std::string_view request_text(InstanceRequest request) {
    return request == InstanceRequest::quit ? "quit" : "settings";
}

void WindowsInstance::HandleCloser::operator()(void* handle) const noexcept {
    CloseHandle(handle);
}

WindowsInstance::WindowsInstance() : WindowsInstance(default_instance_name()) {}

WindowsInstance::WindowsInstance(std::string name) : name_(std::move(name)) {
    try {
        activate_ = record(create_event(name_ + ".activate"));
        quit_event_ = record(create_event(name_ + ".quit"));

        // The event creations may have left ERROR_ALREADY_EXISTS behind.
        SetLastError(0);
        HANDLE mutex = CreateMutexW(nullptr, TRUE, widen(name_ + ".mutex").c_str());
        const DWORD created = GetLastError();
        if (!mutex) {
            fail(created);
        }
        mutex_ = record(mutex);

        // An existing mutex was not granted to us: take it if it is free or abandoned.
        const DWORD wait = created == ERROR_ALREADY_EXISTS ? try_wait(mutex_) : WAIT_OBJECT_0;
        primary_ = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
        owns_mutex_ = primary_;
    } catch (...) {
        close();
        throw;
    }
}

WindowsInstance::~WindowsInstance() {
    close();
}

void* WindowsInstance::record(void* handle) {
    Handle owned(handle);
    handles_.push_back(std::move(owned));
    return handle;
}

void WindowsInstance::signal(bool quit_existing) {
    if (!SetEvent(quit_existing ? quit_event_ : activate_)) {
        fail(GetLastError());
    }
}

std::vector<InstanceRequest> WindowsInstance::poll() {
    std::vector<InstanceRequest> requests;
    if (try_wait(quit_event_) == WAIT_OBJECT_0) {
        requests.push_back(InstanceRequest::quit);
    }
    if (try_wait(activate_) == WAIT_OBJECT_0) {
        requests.push_back(InstanceRequest::settings);
    }
    return requests;
}

void WindowsInstance::wait_for_exit(int timeout_ms) {
    // A second acquisition would count twice, and close releases only once.
    if (owns_mutex_) {
        return;
    }
    const DWORD result = WaitForSingleObject(mutex_, static_cast<DWORD>(timeout_ms));
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
        owns_mutex_ = true;
    } else if (result == WAIT_TIMEOUT) {
        throw InstanceTimeout("Vantrel is still closing; close it before continuing");
    } else {
        fail(GetLastError());
    }
}

void WindowsInstance::close() noexcept {
    if (owns_mutex_) {
        ReleaseMutex(mutex_);
        owns_mutex_ = false;
    }
    while (!handles_.empty()) {
        handles_.pop_back();
    }
    activate_ = quit_event_ = mutex_ = nullptr;
}

} // namespace vantrel
