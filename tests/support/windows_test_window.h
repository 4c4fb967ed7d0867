#pragma once
// A window of the calling thread for tests, made with the program's own hidden-window helper
// (one class, registered once): a plain clipboard owner when hidden, a known thing on the
// screen when shown.
#include "common/windows_message_window.h"
#include "image/image.h"

namespace vantrel::testing {

class TestWindow {
public:
    // Hidden when `rect` is empty; otherwise shown at `rect` (screen coordinates), above
    // every other window, without taking the focus. Its messages go to `handler`. A window
    // with an `owner` gets no button on the taskbar of Wine's desktop.
    explicit TestWindow(RECT rect = {}, MessageWindow::Handler handler = {}, HWND owner = nullptr);

    HWND get() const noexcept { return window_.get(); }

private:
    MessageWindow window_;
};

// A borderless topmost window filled with one colour, at `rect` of the screen.
class ColourWindow {
public:
    ColourWindow(RECT rect, Color colour, HWND owner = nullptr);
    HWND get() const noexcept { return window_.get(); }

private:
    UniqueGdi<HBRUSH> brush_;
    TestWindow window_; // after the brush it paints with
};

// How many top-level windows of this process are visible now.
int visible_windows_of_this_process();

// A visible top-level window of process `pid` titled `title`, or null.
HWND visible_window_of(DWORD pid, const wchar_t* title);

} // namespace vantrel::testing
