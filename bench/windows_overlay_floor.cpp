// The floor for the overlay benchmark: the least a Win32 program can do to freeze the screen
// under a shade on a key press. At start it makes one topmost popup window over the virtual
// screen (hidden) and one DIB section; on Print Screen or F13 (seen by a low-level keyboard
// hook) it copies the screen into the DIB with BitBlt, halves every value in place, shows
// the window and paints the DIB with StretchDIBits. Escape hides it, F14 ends the program. It
// signals the named event given as its argument once it is ready; without one it writes
// "ready" on standard output (for a reader outside Wine). With --pause Pause shoots in place
// of Print Screen and F13, so that a program beside it can own Print Screen, and from outside
// Wine a key that a plain X keyboard has (Xvfb's has no F13) can shoot it.
//
//   overlay_floor.exe [--pause] [READY_EVENT_NAME]
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr UINT WM_SHOOT = WM_APP + 1;
constexpr UINT WM_CANCEL = WM_APP + 2;

struct Floor {
    HWND hwnd = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    BITMAPINFO info{};
    void* bits = nullptr;
    HBITMAP dib = nullptr;
    HDC memory = nullptr;
};

// Hooks carry no context of their own: the one window they post to, and whether Pause is the
// one key that shoots.
HWND g_target = nullptr;
bool g_pause = false;

LRESULT CALLBACK keyboard_hook(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HC_ACTION && (wparam == WM_KEYDOWN || wparam == WM_SYSKEYDOWN)) {
        const DWORD vk = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam)->vkCode;
        if (g_pause ? vk == VK_PAUSE : vk == VK_F13 || vk == VK_SNAPSHOT) {
            PostMessageW(g_target, WM_SHOOT, 0, 0);
        } else if (vk == VK_ESCAPE) {
            PostMessageW(g_target, WM_CANCEL, 0, 0);
        } else if (vk == VK_F14) {
            PostMessageW(g_target, WM_CLOSE, 0, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

void shoot(Floor& f) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(f.memory, f.dib);
    BitBlt(f.memory, 0, 0, f.width, f.height, screen, f.x, f.y, SRCCOPY | CAPTUREBLT);
    SelectObject(f.memory, old);
    ReleaseDC(nullptr, screen);
    GdiFlush();
    auto* p = static_cast<std::uint32_t*>(f.bits);
    const std::size_t n = static_cast<std::size_t>(f.width) * f.height;
    for (std::size_t i = 0; i < n; ++i) {
        p[i] = (p[i] >> 1) & 0x7f7f7f7fu;
    }
    SetWindowPos(f.hwnd, HWND_TOPMOST, f.x, f.y, f.width, f.height, SWP_SHOWWINDOW);
    InvalidateRect(f.hwnd, nullptr, FALSE);
    UpdateWindow(f.hwnd);
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* f = reinterpret_cast<Floor*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_SHOOT:
        shoot(*f);
        return 0;
    case WM_CANCEL:
        ShowWindow(hwnd, SW_HIDE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        StretchDIBits(dc, 0, 0, f->width, f->height, 0, 0, f->width, f->height, f->bits, &f->info,
                      DIB_RGB_COLORS, SRCCOPY);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

} // namespace

int main(int argc, char** argv) {
    g_pause = argc > 1 && std::strcmp(argv[1], "--pause") == 0;
    const int event_at = g_pause ? 2 : 1;
    const char* ready_event = argc > event_at ? argv[event_at] : nullptr;
    SetProcessDPIAware();
    Floor f;
    f.x = GetSystemMetrics(SM_XVIRTUALSCREEN);
    f.y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    f.width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    f.height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    f.info.bmiHeader.biSize = sizeof(f.info.bmiHeader);
    f.info.bmiHeader.biWidth = f.width;
    f.info.bmiHeader.biHeight = -f.height;
    f.info.bmiHeader.biPlanes = 1;
    f.info.bmiHeader.biBitCount = 32;
    f.info.bmiHeader.biCompression = BI_RGB;
    f.dib = CreateDIBSection(nullptr, &f.info, DIB_RGB_COLORS, &f.bits, nullptr, 0);
    f.memory = CreateCompatibleDC(nullptr);
    std::memset(f.bits, 0, static_cast<std::size_t>(f.width) * f.height * 4); // warm pages

    WNDCLASSEXW cls{};
    cls.cbSize = sizeof(cls);
    cls.lpfnWndProc = window_proc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"VantrelOverlayFloor";
    RegisterClassExW(&cls);
    f.hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, cls.lpszClassName, L"", WS_POPUP,
                             f.x, f.y, f.width, f.height, nullptr, nullptr, cls.hInstance, nullptr);
    SetWindowLongPtrW(f.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&f));
    g_target = f.hwnd;
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, keyboard_hook, GetModuleHandleW(nullptr), 0);

    if (ready_event) {
        if (HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, ready_event)) {
            SetEvent(ready);
            CloseHandle(ready);
        }
    } else {
        std::printf("ready\n");
        std::fflush(stdout);
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    UnhookWindowsHookEx(hook);
    DeleteDC(f.memory);
    DeleteObject(f.dib);
    return 0;
}
