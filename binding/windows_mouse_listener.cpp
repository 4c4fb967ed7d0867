#include "binding/input_listener.h"
#include "binding/windows_hook_thread.h"

#include <windows.h>

namespace vantrel {
namespace {

struct MouseHook final : InputListener::Hook {
    explicit MouseHook(MouseListener::Callback on_click);
    ~MouseHook() override { stop(); }

    void report(std::string_view name, bool pressed) noexcept {
        // Nothing may unwind through the system's hook call.
        try {
            on_click(ButtonEvent{name, pressed});
        } catch (...) {
        }
    }

    MouseListener::Callback on_click;
};

std::string_view side_button(LPARAM lparam) {
    switch (HIWORD(reinterpret_cast<const MSLLHOOKSTRUCT*>(lparam)->mouseData)) {
    case XBUTTON1:
        return "x1";
    case XBUTTON2:
        return "x2";
    default:
        return {};
    }
}

// Moves and wheel turns, by far the most frequent events here, fall through the switch.
LRESULT CALLBACK mouse_procedure(int code, WPARAM wparam, LPARAM lparam) {
    auto* hook = static_cast<MouseHook*>(InputListener::Hook::current());
    const std::int64_t started = hook->started();
    if (code == HC_ACTION) {
        switch (wparam) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            hook->report("left", wparam == WM_LBUTTONDOWN);
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            hook->report("right", wparam == WM_RBUTTONDOWN);
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            hook->report("middle", wparam == WM_MBUTTONDOWN);
            break;
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
            if (const std::string_view name = side_button(lparam); !name.empty()) {
                hook->report(name, wparam == WM_XBUTTONDOWN);
            }
            break;
        default:
            break;
        }
    }
    return hook->finish(started, code, wparam, lparam);
}

MouseHook::MouseHook(MouseListener::Callback callback)
    : Hook(WH_MOUSE_LL, mouse_procedure, L"Vantrel.MouseListener", "mouse_hook"),
      on_click(std::move(callback)) {}

} // namespace

MouseListener::MouseListener(Callback on_click)
    : InputListener(std::make_unique<MouseHook>(std::move(on_click))) {}

} // namespace vantrel
