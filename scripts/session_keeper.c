/* Keeps Wine's virtual desktop open for a whole test session.
 *
 * Wine closes the desktop about a second after its last client has gone, and the next program
 * that needs it starts a new one itself: that desktop process then inherits the program's
 * standard handles, so whoever reads them (ctest, a test reading a child's output) waits for
 * it forever. One hidden window of this program keeps the desktop alive until the session's
 * wineserver is ended. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
    (void)previous;
    (void)command_line;
    (void)show;
    WNDCLASSW window_class = {0};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = instance;
    window_class.lpszClassName = L"VantrelSessionKeeper";
    RegisterClassW(&window_class);
    CreateWindowExW(WS_EX_TOOLWINDOW, window_class.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, NULL,
                    NULL, instance, NULL);
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
    return 0;
}
