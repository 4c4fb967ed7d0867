// A second clipboard user for the clipboard tests, with a window of its own:
//   windows_clipboard_helper copy WIDTH HEIGHT R G B   a plain copy of a filled RGB image
//   windows_clipboard_helper hold READY RELEASE        opens the clipboard, sets the event
//                                                      READY, and keeps it open until the
//                                                      event RELEASE is set (at most 60 s)
// Exit status 0 on success; otherwise 1 with the reason on stderr.
#include "clipboard/windows_clipboard.h"
#include "image/dib.h"
#include "tests/support/windows_named_event.h"
#include "tests/support/windows_test_window.h"

#include <cstdio>
#include <exception>
#include <string>
#include <windows.h>

namespace {

using namespace vantrel;

std::uint8_t channel(const char* text) {
    return static_cast<std::uint8_t>(std::stoi(text));
}

int copy(char** args) {
    const Image image(PixelMode::rgb, std::stoi(args[0]), std::stoi(args[1]),
                      Color{channel(args[2]), channel(args[3]), channel(args[4])});
    WindowsClipboard().write(image_to_dib(image), std::nullopt);
    return 0;
}

int hold(const std::string& ready, const std::string& release) {
    const testing::TestWindow window;
    testing::NamedEvent ready_event(ready);
    testing::NamedEvent release_event(release);
    for (int attempt = 0; !OpenClipboard(window.get()); ++attempt) {
        if (attempt == 200) {
            std::fputs("could not open the clipboard\n", stderr);
            return 1;
        }
        Sleep(25);
    }
    ready_event.set();
    const bool released = release_event.wait(60000);
    CloseClipboard();
    return released ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "copy" && argc == 7) {
            return copy(argv + 2);
        }
        if (mode == "hold" && argc == 4) {
            return hold(argv[2], argv[3]);
        }
        std::fputs("usage: windows_clipboard_helper copy W H R G B | hold READY RELEASE\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "windows_clipboard_helper: %s\n", e.what());
    }
    return 1;
}
