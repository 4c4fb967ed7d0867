#pragma once
// Input for the listeners' tests and benchmark: SendInput records, and a focused window of
// the calling thread that takes the injected keys.
#include <vector>
#include <windows.h>

namespace vantrel::testing {

inline INPUT key_input(WORD vk, bool extended, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
    return input;
}

inline INPUT mouse_input(DWORD flags, DWORD data = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    return input;
}

// Runs the calling thread's waiting messages.
inline void run_messages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// A visible window with the keyboard focus and the pointer over it; it records the virtual
// keys of its WM_KEYDOWNs.
class FocusedWindow {
public:
    FocusedWindow() {
        WNDCLASSEXW description{};
        description.cbSize = sizeof(description);
        description.lpfnWndProc = procedure;
        description.hInstance = GetModuleHandleW(nullptr);
        description.lpszClassName = L"Vantrel.InjectedInputWindow";
        RegisterClassExW(&description);
        window_ = CreateWindowExW(0, description.lpszClassName, L"injected input",
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                                  nullptr, description.hInstance, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetForegroundWindow(window_);
        SetFocus(window_);
        SetCursorPos(300, 250);
    }
    ~FocusedWindow() { DestroyWindow(window_); }
    FocusedWindow(const FocusedWindow&) = delete;
    FocusedWindow& operator=(const FocusedWindow&) = delete;

    HWND handle() const { return window_; }
    std::vector<WPARAM> key_downs;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        auto* self = reinterpret_cast<FocusedWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
            self->key_downs.push_back(wparam);
        }
        // A lone Alt would open the window menu, whose modal loop never returns here.
        if (message == WM_SYSCOMMAND && (wparam & 0xFFF0) == SC_KEYMENU) {
            return 0;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    HWND window_;
};

} // namespace vantrel::testing
