// How long the clipboard stays open while WindowsClipboard writes a full-screen crop.
//   windows_clipboard_bench [runs [width height]]      default 40 runs of 1920x1080
// First the whole write is timed alone (allocation and filling of the global memory
// included: an upper bound for the time the clipboard is open). Then a second thread
// watches GetOpenClipboardWindow, which needs no opening of its own and so cannot make the
// write wait, and times each stretch in which the writer's window has the clipboard open;
// its polling competes with the writer, so that figure errs high. Milliseconds.
#include "clipboard/windows_clipboard.h"
#include "image/dib.h"
#include "tests/support/test_images.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace {

using namespace vantrel;

double milliseconds(LONGLONG ticks) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
}

LONGLONG now() {
    LARGE_INTEGER t{};
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

void report(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("%-34s median %7.3f  p90 %7.3f  max %7.3f  (n=%zu)\n", what,
                values[values.size() / 2], values[values.size() * 9 / 10], values.back(),
                values.size());
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::stoi(argv[1])) : 40;
    WindowsClipboard clipboard;
    const int width = argc > 3 ? std::stoi(argv[2]) : 1920;
    const int height = argc > 3 ? std::stoi(argv[3]) : 1080;
    const Bytes dib = image_to_dib(testing::patterned(PixelMode::rgb, width, height));
    OwnershipToken token;
    token.fill(0x42);

    const auto time_writes = [&] {
        std::vector<double> write_ms;
        for (int i = 0; i < runs; ++i) {
            const LONGLONG start = now();
            clipboard.write(dib, token);
            write_ms.push_back(milliseconds(now() - start));
            Sleep(20); // lets a watcher see the clipboard closed between writes
        }
        return write_ms;
    };
    const std::vector<double> alone_ms = time_writes();

    std::atomic<bool> stop{false};
    std::vector<double> open_ms;
    std::vector<double> poll_ms;
    std::thread watcher([&] {
        const HWND ours = static_cast<HWND>(clipboard.hwnd());
        LONGLONG opened = 0;
        LONGLONG last = now();
        while (!stop) {
            const bool open = GetOpenClipboardWindow() == ours;
            const LONGLONG t = now();
            poll_ms.push_back(milliseconds(t - last));
            last = t;
            if (open && opened == 0) {
                opened = t;
            } else if (!open && opened != 0) {
                open_ms.push_back(milliseconds(t - opened));
                opened = 0;
            }
        }
    });

    const std::vector<double> watched_ms = time_writes();
    stop = true;
    watcher.join();

    std::printf("%dx%d CF_DIB, %zu bytes, %d marked writes\n", width, height, dib.size(), runs);
    report("whole write, alone", alone_ms);
    report("clipboard open, watched", open_ms);
    report("whole write, watched", watched_ms);
    report("watcher's sampling step", poll_ms);
    return open_ms.empty() ? 1 : 0;
}
