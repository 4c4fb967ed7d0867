#include "tests/support/windows_test_window.h"

#include <cwchar>
#include <string_view>

namespace vantrel::testing {

TestWindow::TestWindow(RECT rect, MessageWindow::Handler handler, HWND owner)
    : window_(L"Vantrel.TestWindow", MessageWindow::Kind::top_level, std::move(handler), {},
              L"vantrel test window") {
    if (owner) {
        SetWindowLongPtrW(window_.get(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    }
    if (!IsRectEmpty(&rect)) {
        SetWindowPos(window_.get(), HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        UpdateWindow(window_.get());
    }
}

ColourWindow::ColourWindow(RECT rect, Color colour, HWND owner)
    : brush_(CreateSolidBrush(RGB(colour.r, colour.g, colour.b))),
      window_(
          rect,
          [this](HWND hwnd, UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
              if (message != WM_ERASEBKGND) {
                  return std::nullopt;
              }
              RECT client{};
              GetClientRect(hwnd, &client);
              FillRect(reinterpret_cast<HDC>(wparam), &client, brush_.get());
              return 1;
          },
          owner) {}

int visible_windows_of_this_process() {
    int count = 0;
    EnumWindows(
        [](HWND hwnd, LPARAM data) -> BOOL {
            DWORD pid = 0;
            GetWindowThreadProcessId(hwnd, &pid);
            // The curtain a rebuild of the settings window lays over its frame shows the
            // frame's own picture (ui/window_frame.h): not a window of its own to the user.
            wchar_t name[32] = {};
            GetClassNameW(hwnd, name, 32);
            if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd) &&
                std::wstring_view(name) != L"VantrelFrameCurtain") {
                ++*reinterpret_cast<int*>(data);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

HWND visible_window_of(DWORD pid, const wchar_t* title) {
    struct Search {
        DWORD pid;
        const wchar_t* title;
        HWND found = nullptr;
    } search{pid, title};
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            wchar_t text[64] = {};
            GetWindowTextW(hwnd, text, 64);
            if (owner == s->pid && IsWindowVisible(hwnd) && std::wcscmp(text, s->title) == 0) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace vantrel::testing
