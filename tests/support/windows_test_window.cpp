#include "tests/support/windows_test_window.h"

namespace vantrel::testing {

TestWindow::TestWindow(RECT rect, MessageWindow::Handler handler)
    : window_(L"Vantrel.TestWindow", MessageWindow::Kind::top_level, std::move(handler), {},
              L"vantrel test window") {
    if (!IsRectEmpty(&rect)) {
        SetWindowPos(window_.get(), HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        UpdateWindow(window_.get());
    }
}

} // namespace vantrel::testing
