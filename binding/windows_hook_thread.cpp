#include "binding/windows_hook_thread.h"

#include "common/windows_error.h"
#include "common/windows_handle.h"

#include <windows.h>
#include <wtsapi32.h>

namespace vantrel {
namespace {

// Set by each hook thread for itself; the hook procedures find their listener through it,
// since Windows gives them no context pointer.
thread_local InputListener::Hook* current_hook = nullptr;

// Unlock notices for one window; registering may fail (no session service) and then the
// window simply hears none.
class SessionNotices {
public:
    explicit SessionNotices(HWND window)
        : window_(WTSRegisterSessionNotification(window, NOTIFY_FOR_THIS_SESSION) ? window
                                                                                  : nullptr) {}
    ~SessionNotices() {
        if (window_) {
            WTSUnRegisterSessionNotification(window_);
        }
    }
    SessionNotices(const SessionNotices&) = delete;
    SessionNotices& operator=(const SessionNotices&) = delete;

private:
    HWND window_;
};

LRESULT CALLBACK notice_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_WTSSESSION_CHANGE && wparam == WTS_SESSION_UNLOCK) {
        current_hook->reinstall();
        return 0;
    }
    if (message == WM_POWERBROADCAST && wparam == PBT_APMRESUMEAUTOMATIC) {
        current_hook->reinstall();
        return TRUE;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

UniqueWindow notice_window(const std::wstring& window_class) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW description{};
    description.cbSize = sizeof(description);
    description.lpfnWndProc = notice_procedure;
    description.hInstance = instance;
    description.lpszClassName = window_class.c_str();
    if (!RegisterClassExW(&description) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw_last_error("Could not register the input listener's window class");
    }
    UniqueWindow window(CreateWindowExW(0, window_class.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                        nullptr, instance, nullptr));
    if (!window) {
        throw_last_error("Could not create the input listener's window");
    }
    return window;
}

std::int64_t now() noexcept {
    LARGE_INTEGER ticks;
    QueryPerformanceCounter(&ticks);
    return ticks.QuadPart;
}

} // namespace

InputListener::Hook::Hook(int type, HOOKPROC procedure, std::wstring window_class)
    : type_(type), procedure_(procedure), window_class_(std::move(window_class)) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    ticks_per_ms_ = static_cast<double>(frequency.QuadPart) / 1000.0;
}

InputListener::Hook::~Hook() {
    stop();
}

InputListener::Hook* InputListener::Hook::current() noexcept {
    return current_hook;
}

void InputListener::Hook::start() {
    if (thread_.joinable()) {
        return;
    }
    std::promise<void> ready;
    std::future<void> installed = ready.get_future();
    thread_ = std::thread([this, &ready] { run(ready); });
    try {
        installed.get();
    } catch (...) {
        thread_.join();
        throw;
    }
}

void InputListener::Hook::stop() {
    if (!thread_.joinable()) {
        return;
    }
    PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    thread_.join();
}

void InputListener::Hook::run(std::promise<void>& ready) {
    current_hook = this;
    bool started = false;
    try {
        // Every input event of the desktop waits for this thread: let it run first.
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
        MSG message;
        // Makes the message queue, so that stop's WM_QUIT cannot miss it.
        PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        thread_id_ = GetCurrentThreadId();
        const UniqueWindow window = notice_window(window_class_);
        const SessionNotices session(window.get());
        // Resume notices, sent to the window itself (a message-only window hears no
        // broadcasts).
        const UniquePowerNotify power(
            RegisterSuspendResumeNotification(window.get(), DEVICE_NOTIFY_WINDOW_HANDLE));
        if (!install()) {
            throw_last_error("Could not install the input hook");
        }
        started = true;
        ready.set_value();
        pump();
    } catch (...) {
        if (!started) {
            ready.set_exception(std::current_exception());
        }
    }
    hook_.reset();
    current_hook = nullptr;
}

void InputListener::Hook::pump() noexcept {
    // Hook calls arrive like sent messages: PeekMessage makes them, then returns once no
    // posted message is left, and idle() runs before the thread waits again.
    MSG message;
    for (;;) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                return;
            }
            DispatchMessageW(&message);
        }
        idle();
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

bool InputListener::Hook::install() noexcept {
    HHOOK hook = SetWindowsHookExW(type_, procedure_, GetModuleHandleW(nullptr), 0);
    if (!hook) {
        return false;
    }
    hook_.reset(hook);
    installed();
    ++installs_;
    return true;
}

void InputListener::Hook::reinstall() noexcept {
    // The old hook goes first, so that no event is ever seen twice.
    hook_.reset();
    install();
}

std::int64_t InputListener::Hook::started() const noexcept {
    return timer ? now() : 0;
}

LRESULT InputListener::Hook::finish(std::int64_t started, int code, WPARAM wparam,
                                    LPARAM lparam) noexcept {
    const LRESULT result = CallNextHookEx(nullptr, code, wparam, lparam);
    if (started) {
        const double ms = static_cast<double>(now() - started) / ticks_per_ms_;
        try {
            timer(ms);
        } catch (...) {
        }
    }
    return result;
}

InputListener::InputListener(std::unique_ptr<Hook> hook) : hook_(std::move(hook)) {}

InputListener::~InputListener() {
    hook_->stop();
}

void InputListener::start() {
    hook_->start();
}

void InputListener::stop() {
    hook_->stop();
}

bool InputListener::running() const {
    return hook_->running();
}

unsigned InputListener::installs() const {
    return hook_->installs();
}

void InputListener::time_calls(std::function<void(double)> timer) {
    hook_->timer = std::move(timer);
}

} // namespace vantrel
