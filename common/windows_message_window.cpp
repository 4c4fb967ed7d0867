#include "common/windows_message_window.h"

#include "common/windows_error.h"
#include "common/windows_text.h"

#include <exception>

namespace vantrel {

MessageWindow::MessageWindow(const wchar_t* class_name, Kind kind, Handler handler,
                             FailureHandler on_failure, const wchar_t* title)
    : handler_(std::move(handler)), on_failure_(std::move(on_failure)) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW description{};
    description.cbSize = sizeof(description);
    description.lpfnWndProc = procedure;
    description.hInstance = instance;
    description.lpszClassName = class_name;
    if (!RegisterClassExW(&description) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw_last_error("Could not register the window class " + narrow(class_name));
    }
    const bool top_level = kind == Kind::top_level;
    window_.reset(CreateWindowExW(top_level ? WS_EX_TOOLWINDOW : 0, class_name, title,
                                  top_level ? WS_POPUP : 0, 0, 0, 0, 0,
                                  top_level ? nullptr : HWND_MESSAGE, nullptr, instance, this));
    if (!window_) {
        throw_last_error("Could not create the hidden window " + narrow(class_name));
    }
}

LRESULT CALLBACK MessageWindow::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Null for the few messages before WM_NCCREATE.
    auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && self->handler_) {
        try {
            if (const std::optional<LRESULT> answer =
                    self->handler_(hwnd, message, wparam, lparam)) {
                return *answer;
            }
        } catch (const std::exception& e) {
            self->fail(e.what());
            return 0;
        } catch (...) {
            self->fail("unknown error");
            return 0;
        }
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

} // namespace vantrel

namespace vantrel {

void MessageWindow::fail(const char* what) noexcept {
    try {
        if (on_failure_) {
            on_failure_(what);
        }
    } catch (...) {
        // The report itself failed: nothing more can be done at this edge.
    }
}

} // namespace vantrel
