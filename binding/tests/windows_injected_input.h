#pragma once
// Input for the listeners' tests and benchmark: SendInput records, and a focused window of
// the calling thread that takes the injected keys.
#include "tests/support/windows_test_window.h"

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
        SetForegroundWindow(window_.get());
        SetFocus(window_.get());
        SetCursorPos(300, 250);
    }

    HWND handle() const { return window_.get(); }
    std::vector<WPARAM> key_downs;

private:
    std::optional<LRESULT> on_message(UINT message, WPARAM wparam) {
        if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
            key_downs.push_back(wparam);
        }
        // A lone Alt would open the window menu, whose modal loop never returns here.
        if (message == WM_SYSCOMMAND && (wparam & 0xFFF0) == SC_KEYMENU) {
            return 0;
        }
        return std::nullopt;
    }

    TestWindow window_{RECT{100, 100, 500, 400}, [this](HWND, UINT message, WPARAM wparam, LPARAM) {
                           return on_message(message, wparam);
                       }};
};

} // namespace vantrel::testing
