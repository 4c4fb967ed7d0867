#include "selfcheck/check_steps.h"

#include "capture/windows_screen_grabber.h"
#include "image/png.h"
#include "selfcheck/check_failure.h"
#include "ui/window_placement.h"

#include <stdexcept>
#include <thread>

namespace vantrel {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds POLL{10};

} // namespace

void process_events(tk::TkInterp& tk) {
    // Once the program has begun to shut down (the hold ended it mid-run), no later step can
    // hold: the run fails here rather than drive a program that is going away.
    if (tk.quit_requested()) {
        throw SelfCheckFailure(std::string(SHUT_DOWN_DURING_CHECK));
    }
    tk.process_pending();
}

void finish_layout(tk::TkInterp& tk) {
    tk.call({"update", "idletasks"});
}

void flush_frames() {
    flush_compositor();
}

PixelRect widget_screen_rect(tk::TkInterp& tk, const std::string& widget) {
    const int x = tk.call({"winfo", "rootx", widget}).as_int();
    const int y = tk.call({"winfo", "rooty", widget}).as_int();
    const int width = tk.call({"winfo", "width", widget}).as_int();
    const int height = tk.call({"winfo", "height", widget}).as_int();
    return {x, y, x + width, y + height};
}

Image window_picture(tk::TkInterp& tk, const std::string& toplevel,
                     const std::filesystem::path& file) {
    const PixelRect client = native_window_geometry(tk, toplevel).client_bounds;
    Image picture =
        grab_screen({client[0], client[1], client[2] - client[0], client[3] - client[1]});
    save_png(picture, file);
    return picture;
}

void wait_for(tk::TkInterp& tk, const std::function<bool()>& condition, std::string_view message,
              std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() >= deadline) {
            throw SelfCheckFailure(std::string(message));
        }
        process_events(tk);
        std::this_thread::sleep_for(POLL);
    }
    process_events(tk);
}

void finish_worker(tk::TkInterp& tk, CaptureWorker& worker, std::optional<JobHandle> job) {
    if (!job) {
        job = worker.submit([] {});
    }
    const auto deadline = Clock::now() + CHECK_TIMEOUT;
    while (!job->finished()) {
        if (Clock::now() >= deadline) {
            throw SelfCheckFailure(std::string(WORKER_TIMED_OUT));
        }
        process_events(tk);
        std::this_thread::sleep_for(POLL);
    }
    switch (job->state()) {
    case JobHandle::State::failed:
        throw std::runtime_error(job->error());
    case JobHandle::State::cancelled:
        throw std::runtime_error("The capture worker cancelled the job");
    default:
        break;
    }
}

} // namespace vantrel
