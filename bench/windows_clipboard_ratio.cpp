// The clipboard write of a 1920x1080 crop as the program makes it (WindowsClipboard with
// an ownership token: the exclusion and ownership formats, then CF_DIB) against the bare
// minimum for the same CF_DIB bytes: global memory, open, empty, set, close, from a window
// of this program. Prints scripts/bench's sample lines.
//
//   windows_clipboard_ratio [rounds [per_round]]      (default 3 rounds of 10)
#include "bench/samples.h"
#include "clipboard/windows_clipboard.h"
#include "image/dib.h"
#include "tests/support/test_images.h"

#include <cstdlib>
#include <cstring>
#include <windows.h>

namespace vantrel {
namespace {

// The floor's own owner window: Wine lets two NULL-window openers in at once.
class MessageWindow {
public:
    MessageWindow()
        : hwnd_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr)) {}
    ~MessageWindow() { DestroyWindow(hwnd_); }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    HWND get() const { return hwnd_; }

private:
    HWND hwnd_;
};

bool bare_write(HWND owner, const Bytes& dib) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, dib.size());
    if (!memory) {
        return false;
    }
    std::memcpy(GlobalLock(memory), dib.data(), dib.size());
    GlobalUnlock(memory);
    if (!OpenClipboard(owner)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_DIB, memory)) {
        GlobalFree(memory);
    }
    CloseClipboard();
    return true;
}

void settle() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
    }
    Sleep(20); // Wine's clipboard manager takes each new owner's formats in between
}

} // namespace
} // namespace vantrel

int main(int argc, char** argv) {
    using namespace vantrel;
    const int rounds = vantrel::bench::count_argument(argc, argv, 1, 3);
    const int per_round = vantrel::bench::count_argument(argc, argv, 2, 10);
    try {
        WindowsClipboard clipboard;
        const MessageWindow owner;
        const Bytes dib = image_to_dib(testing::patterned(PixelMode::rgb, 1920, 1080));
        OwnershipToken token;
        token.fill(0x42);
        bench::interleave(
            rounds, per_round, "clipboard_write",
            [&] {
                const double ms = bench::time_ms([&] { clipboard.write(dib, token); });
                settle();
                return ms;
            },
            [&] {
                bool written = false;
                const double ms = bench::time_ms([&] { written = bare_write(owner.get(), dib); });
                settle();
                return written ? ms : -1.0;
            });
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "windows_clipboard_ratio: %s\n", error.what());
        return 1;
    }
}
