// The project's side of the overlay benchmark: the capture road from the key to the shaded
// overlay, as the program runs it (the screen grabber's grab job, then SelectionOverlay), in
// a process of its own so that the driver times it from outside. F13 (seen by a low-level
// keyboard hook) captures, Escape cancels through the overlay's own binding, F14 ends. The
// grab runs on the UI thread here: the controller's queue and pump are not part of this.
//
//   overlay_target.exe kept READY_EVENT   one overlay made at start and kept between captures
//   overlay_target.exe fresh READY_EVENT  a new overlay for every capture, destroyed after it
//   overlay_target.exe repaints           60 repaints of a growing selection, timed here
//
// At exit it prints its own figures: presentMs and the grab job's time per capture, and the
// process's private bytes at idle, at its highest during a capture, after the first and
// after the last.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "capture/bench/windows_screen_pixel.h"
#include "capture/selection_overlay.h"
#include "capture/windows_dpi.h"
#include "capture/windows_screen_grabber.h"
#include "common/program_dir.h"
#include "ui/tk/tk_interp.h"

namespace vantrel {
namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Private bytes: the commit charge, which Windows reports as PagefileUsage (Wine leaves
// PrivateUsage at 0).
double private_mib() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return static_cast<double>(counters.PagefileUsage) / (1024.0 * 1024.0);
}

struct Stats {
    std::vector<double> v;
    double pct(double p) const {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        const std::size_t i =
            std::min(s.size() - 1, static_cast<std::size_t>(p * (s.size() - 1) + 0.5));
        return s[i];
    }
    void print(const char* name) const {
        if (!v.empty()) {
            std::printf("  %-36s first %7.2f  median %7.2f  p95 %7.2f  max %7.2f ms (n=%zu)\n",
                        name, v.front(), pct(0.5), pct(0.95), *std::max_element(v.begin(), v.end()),
                        v.size());
        }
    }
};

class Target {
public:
    Target(bool keep) : keep_(keep), tk_(program_dir().parent_path() / "bin" / "lib") {
        tk_.call({"wm", "withdraw", "."});
        bounds_ = virtual_screen();
        if (keep_) {
            overlay_ = make_overlay();
            overlay_->prepare({bounds_.width, bounds_.height});
        }
        idle_mib_ = private_mib();
    }

    std::unique_ptr<SelectionOverlay> make_overlay() {
        SelectionOverlayCallbacks callbacks;
        callbacks.cancel = [this] { end_capture(); };
        callbacks.close = [this] { end_capture(); };
        callbacks.release = [this](std::optional<ScreenPoint>, ScreenPoint) { end_capture(); };
        return std::make_unique<SelectionOverlay>(
            tk_, SelectionOverlayStyle{{"Segoe UI", "-12"}, {24, 20, 110}}, std::move(callbacks));
    }

    void capture() {
        const auto start = Clock::now();
        GrabOutcome outcome = grabber_.run_job({++generation_, bounds_.width, bounds_.height});
        if (!std::holds_alternative<GrabResult>(outcome)) {
            std::printf("grab failed: %s\n", std::get<GrabFailure>(outcome).error.c_str());
            return;
        }
        grab_ = std::get<GrabResult>(std::move(outcome));
        if (!overlay_) {
            overlay_ = make_overlay();
        }
        overlay_->show(bounds_, grab_->display, grab_->dimmed);
        present_.v.push_back(overlay_->present_ms());
        grab_ms_.v.push_back(grab_->elapsed_ms);
        trigger_to_shown_.v.push_back(ms_between(start, Clock::now()));
        peak_mib_ = std::max(peak_mib_, private_mib());
    }

    void end_capture() {
        overlay_->hide();
        grab_.reset();
        if (!keep_) {
            overlay_.reset(); // allowed from inside the overlay's callback
        }
        after_.push_back(private_mib());
    }

    // From the keyboard hook, inside the message loop: the work waits for Tcl's next turn,
    // and a posted message ends Tcl's wait for events (a hook call alone does not).
    void on_key(DWORD vk) {
        if (vk == VK_F13) {
            trigger_ = tk_.schedule(0, [this] { capture(); });
        } else if (vk == VK_F14) {
            trigger_ = tk_.schedule(0, [this] { tk_.quit(); });
        } else {
            return;
        }
        PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
    }
    void run() { tk_.run(); }
    tk::TkInterp& tk() { return tk_; }
    SelectionOverlay& overlay() { return *overlay_; }

    void report() const {
        std::printf("target (%s overlay), virtual screen %dx%d\n", keep_ ? "kept" : "fresh",
                    bounds_.width, bounds_.height);
        present_.print("presentMs");
        grab_ms_.print("grab job (grabAndDimMs)");
        trigger_to_shown_.print("grab + show, in process");
        if (!after_.empty()) {
            std::printf("  private MiB: idle %.1f, peak %.1f (+%.1f), after first %.1f, after "
                        "%zu captures %.1f\n",
                        idle_mib_, peak_mib_, peak_mib_ - idle_mib_, after_.front(), after_.size(),
                        after_.back());
        }
    }

private:
    bool keep_;
    tk::TkInterp tk_;
    ScreenBounds bounds_;
    ScreenGrabber grabber_;
    std::uint64_t generation_ = 0;
    std::optional<GrabResult> grab_;
    std::unique_ptr<SelectionOverlay> overlay_;
    Stats present_, grab_ms_, trigger_to_shown_;
    double idle_mib_ = 0, peak_mib_ = 0;
    std::vector<double> after_;
    tk::Timer trigger_;
};

// Hooks carry no context of their own.
Target* g_target = nullptr;

LRESULT CALLBACK keyboard_hook(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HC_ACTION && wparam == WM_KEYDOWN && g_target) {
        g_target->on_key(reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam)->vkCode);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// 60 pointer moves, each far enough for a repaint of its own, growing the selection from a
// small square towards the far corner: lastDragDispatchMs of each, and the time from the move
// to the selection's new right edge showing the ring in a read of the screen.
int run_repaints() {
    Target target(true);
    tk::TkInterp& tk = target.tk();
    target.capture();
    const ScreenBounds b = virtual_screen();
    const std::string path = target.overlay().window();
    ScreenPixel pixel;
    // Wait for the shaded frame.
    for (int i = 0; i < 400 && pixel.at(b.x + 5, b.y + 5) == 0; ++i) {
        tk.process_pending();
        Sleep(5);
    }
    const auto event = [&](const char* sequence, int x, int y) {
        tk.call({"event", "generate", path, sequence, "-x", x - b.x, "-y", y - b.y, "-rootx", x,
                 "-rooty", y});
    };
    const int x0 = b.x + 100;
    const int y0 = b.y + 100;
    event("<Button-1>", x0, y0);
    Stats dispatch, to_screen;
    constexpr std::uint32_t RING = 0xffb300;
    for (int i = 1; i <= 60; ++i) {
        const int x = x0 + 200 + (b.width - 400) * i / 60;
        const int y = y0 + 200 + (b.height - 400) * i / 60;
        const std::uint64_t before = target.overlay().repaints();
        const auto start = Clock::now();
        event("<B1-Motion>", x, y);
        while (target.overlay().repaints() == before) {
            tk.process_pending();
        }
        dispatch.v.push_back(*target.overlay().last_drag_dispatch_ms());
        const int probe_y = (y0 + y) / 2;
        while (pixel.at(x, probe_y) != RING && ms_between(start, Clock::now()) < 500) {
            tk.process_pending();
        }
        to_screen.v.push_back(ms_between(start, Clock::now()));
        // Let Tk finish the label before the next move, as a user's next move would.
        for (int k = 0; k < 3; ++k) {
            tk.process_pending();
        }
    }
    std::printf("repaints, virtual screen %dx%d, selection growing to %dx%d\n", b.width, b.height,
                b.width - 200, b.height - 200);
    dispatch.print("lastDragDispatchMs");
    to_screen.print("move -> ring on screen (8 ms timer incl.)");
    target.report();
    return 0;
}

int run_target(bool keep, const char* ready_name) {
    Target target(keep);
    g_target = &target;
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, keyboard_hook, GetModuleHandleW(nullptr), 0);
    if (HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, ready_name)) {
        SetEvent(ready);
        CloseHandle(ready);
    }
    target.run();
    UnhookWindowsHookEx(hook);
    g_target = nullptr;
    target.report();
    return 0;
}

} // namespace
} // namespace vantrel

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    vantrel::enable_dpi_awareness();
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "repaints") {
            return vantrel::run_repaints();
        }
        if ((mode == "kept" || mode == "fresh") && argc > 2) {
            return vantrel::run_target(mode == "kept", argv[2]);
        }
    } catch (const std::exception& error) {
        std::printf("overlay_target: %s\n", error.what());
        return 1;
    }
    std::printf("usage: overlay_target.exe kept|fresh READY_EVENT | repaints\n");
    return 2;
}
