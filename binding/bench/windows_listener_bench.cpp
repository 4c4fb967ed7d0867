// How long each hook call takes, measured inside the hook procedures around the whole call,
// while the listeners run with the controller's decisions behind them. Input is injected
// with SendInput into a focused window of this program.
//
//   listener_bench [taps]    (default 1000 key taps and 1000 mouse button clicks)
#include "app/event_queue.h"
#include "app/listener_decisions.h"
#include "binding/input_listener.h"
#include "binding/tests/windows_injected_input.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>
#include <windows.h>

namespace {

using namespace vantrel;
using testing::key_input;
using testing::mouse_input;

// Collects the timer's figures; written by one listener thread, read after it stopped.
struct Timings {
    std::vector<double> ms;
    Timings() { ms.reserve(1 << 16); }
    std::function<void(double)> timer() {
        return [this](double value) {
            if (ms.size() < ms.capacity()) {
                ms.push_back(value);
            }
        };
    }
};

void report(const char* what, std::vector<double> ms) {
    if (ms.empty()) {
        std::printf("%s: no hook calls\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[static_cast<std::size_t>(q * (ms.size() - 1))]; };
    std::printf("%s: %zu calls, p50 %.4f ms, p99 %.4f ms, max %.4f ms%s\n", what, ms.size(),
                at(0.5), at(0.99), ms.back(), at(0.99) < 1.0 ? "" : "  (over 1 ms at p99)");
}

// Injects in small batches and lets the focused window take its messages in between.
void inject(const std::vector<INPUT>& inputs) {
    constexpr std::size_t BATCH = 20;
    for (std::size_t at = 0; at < inputs.size(); at += BATCH) {
        const std::size_t count = std::min(BATCH, inputs.size() - at);
        SendInput(static_cast<UINT>(count), const_cast<INPUT*>(inputs.data() + at), sizeof(INPUT));
        testing::run_messages();
        Sleep(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int taps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;

    const testing::FocusedWindow window;
    testing::run_messages();

    // The controller's side: a character binding, so that every letter is typed out and
    // compared, the costliest path.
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

    Timings key_timings, mouse_timings;
    KeyboardListener keyboard(
        [&](const KeyPress& key) { post(decide_press(flags(), cfg.load().get(), key)); });
    MouseListener buttons(
        [&](const ButtonEvent& button) { post(decide_click(flags(), cfg.load().get(), button)); });
    keyboard.time_calls(key_timings.timer());
    buttons.time_calls(mouse_timings.timer());
    keyboard.start();
    buttons.start();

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
    std::vector<INPUT> clicks;
    const DWORD downs[] = {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_XDOWN, MOUSEEVENTF_XDOWN};
    const DWORD ups[] = {MOUSEEVENTF_MIDDLEUP, MOUSEEVENTF_XUP, MOUSEEVENTF_XUP};
    const DWORD data[] = {0, XBUTTON1, XBUTTON2};
    for (int i = 0; i < taps; ++i) {
        const std::size_t b = static_cast<std::size_t>(i) % 3;
        clicks.push_back(mouse_input(downs[b], data[b]));
        clicks.push_back(mouse_input(ups[b], data[b]));
        clicks.push_back(mouse_input(MOUSEEVENTF_MOVE));
    }

    const auto started = std::chrono::steady_clock::now();
    inject(keys);
    inject(clicks);
    // Let the last events reach the hooks before they are stopped.
    for (int i = 0; i < 50; ++i) {
        testing::run_messages();
        Sleep(10);
    }
    keyboard.stop();
    buttons.stop();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::size_t shots = 0;
    while (events.try_take()) {
        ++shots;
    }
    std::printf("injected %zu key events and %zu mouse events in %.2f s; %zu shoot events\n",
                keys.size(), clicks.size(), seconds, shots);
    report("keyboard hook", key_timings.ms);
    report("mouse hook", mouse_timings.ms);
    return 0;
}
