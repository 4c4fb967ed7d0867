// The time of each low-level hook call, measured inside the hook procedure around the whole
// call, for the program's listeners (with the controller's decisions behind them and a
// character binding, the costliest path) against a bare hook that only calls
// CallNextHookEx. Each round injects the same keys and buttons with SendInput into a focused
// window of this program, through the listeners and through the bare hooks, the two taking
// turns at going first. Prints scripts/bench's sample lines.
//
//   windows_hook_ratio [rounds [taps]]      (default 4 rounds of 225 key and 225 button taps)
#include "app/event_queue.h"
#include "app/listener_decisions.h"
#include "bench/samples.h"
#include "binding/input_listener.h"
#include "binding/tests/windows_injected_input.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>
#include <windows.h>

namespace vantrel {
namespace {

using testing::key_input;
using testing::mouse_input;

// Written by one hook thread at a time, read after it has ended.
struct Calls {
    std::vector<double> ms;
    Calls() { ms.reserve(1 << 14); }
    void add(double value) {
        if (ms.size() < ms.capacity()) {
            ms.push_back(value);
        }
    }
};

double ticks_per_ms() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart) / 1000.0;
}

// The bare hooks: a hook procedure has no context, so the thread's record is a thread-local.
thread_local Calls* t_bare_calls = nullptr;

LRESULT CALLBACK bare_hook(int code, WPARAM wparam, LPARAM lparam) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    const LRESULT result = CallNextHookEx(nullptr, code, wparam, lparam);
    QueryPerformanceCounter(&end);
    if (t_bare_calls) {
        static const double per_ms = ticks_per_ms();
        t_bare_calls->add(static_cast<double>(end.QuadPart - start.QuadPart) / per_ms);
    }
    return result;
}

// A hook of `type` installed and pumped on a thread of its own while it lives.
class BareHook {
public:
    BareHook(int type, Calls& calls) {
        std::atomic<bool> ready{false};
        thread_ = std::thread([this, type, &calls, &ready] {
            t_bare_calls = &calls;
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue exists now
            thread_id_ = GetCurrentThreadId();
            HHOOK hook = SetWindowsHookExW(type, bare_hook, GetModuleHandleW(nullptr), 0);
            ready = true;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                DispatchMessageW(&msg);
            }
            UnhookWindowsHookEx(hook);
        });
        while (!ready) {
            Sleep(1);
        }
    }
    ~BareHook() {
        PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
        thread_.join();
    }
    BareHook(const BareHook&) = delete;
    BareHook& operator=(const BareHook&) = delete;

private:
    std::thread thread_;
    DWORD thread_id_ = 0;
};

// Injects in small batches and lets the focused window take its messages in between, then
// lets the last events reach the hooks.
void inject(const std::vector<INPUT>& inputs) {
    constexpr std::size_t BATCH = 20;
    for (std::size_t at = 0; at < inputs.size(); at += BATCH) {
        const std::size_t count = std::min(BATCH, inputs.size() - at);
        SendInput(static_cast<UINT>(count), const_cast<INPUT*>(inputs.data() + at), sizeof(INPUT));
        testing::run_messages();
        Sleep(1);
    }
    for (int i = 0; i < 20; ++i) {
        testing::run_messages();
        Sleep(10);
    }
}

std::vector<INPUT> key_taps(int taps) {
    // Mostly letters, with digits, punctuation, named keys and Shift among them.
    const WORD mix[] = {'Q',           'W',      'E',   'R',         'T',       'Y',
                        'A',           'S',      'D',   'F',         '1',       '2',
                        VK_OEM_PERIOD, VK_SPACE, VK_F8, VK_RCONTROL, VK_LSHIFT, VK_BACK};
    std::vector<INPUT> keys;
    for (int i = 0; i < taps; ++i) {
        const WORD vk = mix[static_cast<std::size_t>(i) % std::size(mix)];
        keys.push_back(key_input(vk, false, false));
        keys.push_back(key_input(vk, false, true));
    }
    return keys;
}

std::vector<INPUT> button_taps(int taps) {
    const DWORD downs[] = {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_XDOWN, MOUSEEVENTF_XDOWN};
    const DWORD ups[] = {MOUSEEVENTF_MIDDLEUP, MOUSEEVENTF_XUP, MOUSEEVENTF_XUP};
    const DWORD data[] = {0, XBUTTON1, XBUTTON2};
    std::vector<INPUT> clicks;
    for (int i = 0; i < taps; ++i) {
        const std::size_t b = static_cast<std::size_t>(i) % 3;
        clicks.push_back(mouse_input(downs[b], data[b]));
        clicks.push_back(mouse_input(ups[b], data[b]));
    }
    return clicks;
}

void emit(const char* figure, const char* side, const Calls& calls) {
    for (const double ms : calls.ms) {
        bench::sample(figure, side, ms);
    }
}

int run(int rounds, int taps) {
    const testing::FocusedWindow window;
    testing::run_messages();

    std::atomic<bool> listening{false}, busy{false}, shutting_down{false};
    std::atomic<std::shared_ptr<const Binding>> cfg{
        std::make_shared<const Binding>(Binding::character("q"))};
    EventQueue<Event> events;
    const auto flags = [&] {
        return ListenerFlags{listening.load(), busy.load(), shutting_down.load()};
    };
    const auto post = [&](std::optional<Event> decided) {
        if (decided) {
            events.put(std::move(*decided));
        }
    };
    const std::vector<INPUT> keys = key_taps(taps);
    const std::vector<INPUT> buttons = button_taps(taps);

    const auto listeners = [&] {
        Calls key_calls, button_calls;
        KeyboardListener keyboard(
            [&](const KeyPress& key) { post(decide_press(flags(), cfg.load().get(), key)); });
        MouseListener mouse([&](const ButtonEvent& button) {
            post(decide_click(flags(), cfg.load().get(), button));
        });
        keyboard.time_calls([&](double ms) { key_calls.add(ms); });
        mouse.time_calls([&](double ms) { button_calls.add(ms); });
        keyboard.start();
        mouse.start();
        inject(keys);
        inject(buttons);
        keyboard.stop();
        mouse.stop();
        emit("keyboard_hook", "project", key_calls);
        emit("mouse_hook", "project", button_calls);
    };
    const auto bare_hooks = [&] {
        Calls key_calls, button_calls;
        {
            const BareHook keyboard(WH_KEYBOARD_LL, key_calls);
            const BareHook mouse(WH_MOUSE_LL, button_calls);
            inject(keys);
            inject(buttons);
        }
        emit("keyboard_hook", "floor", key_calls);
        emit("mouse_hook", "floor", button_calls);
    };
    for (int r = 0; r < rounds; ++r) {
        // Whichever side goes first in a round meets more slow calls: measured with each side
        // first, 4-24% of the first side's key calls took over 30 us, 1-3% of the second's.
        if (r % 2 == 0) {
            listeners();
            bare_hooks();
        } else {
            bare_hooks();
            listeners();
        }
        while (events.try_take()) {
        }
    }
    return 0;
}

} // namespace
} // namespace vantrel

int main(int argc, char** argv) {
    const int rounds = vantrel::bench::count_argument(argc, argv, 1, 4);
    const int taps = vantrel::bench::count_argument(argc, argv, 2, 225);
    try {
        return vantrel::run(rounds, taps);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "windows_hook_ratio: %s\n", error.what());
        return 1;
    }
}
