// The start-up floor of a tray program on static Tk: what any such program does before its
// icon shows (Tcl and Tk initialised from the libraries beside the program, a stock icon
// added to the notification area), then its main window mapped as wish maps it, and nothing
// more. The driver times its start until the icon shows in the notification area, read from
// the screen as it reads the program's; closing the window removes the icon and ends it.
#include <tcl.h>
#include <tk.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

namespace {

// The icon, owned by a hidden window of the system's own STATIC class; removed as it goes.
class TrayIcon {
public:
    TrayIcon()
        : window_(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr)) {
        data_.cbSize = sizeof(data_);
        data_.hWnd = window_;
        data_.uID = 1;
        data_.uFlags = NIF_ICON | NIF_TIP;
        data_.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512)); // IDI_APPLICATION
        wcscpy_s(data_.szTip, L"VantrelTkFloor");
        added_ = window_ && Shell_NotifyIconW(NIM_ADD, &data_);
    }
    ~TrayIcon() {
        if (added_) {
            Shell_NotifyIconW(NIM_DELETE, &data_);
        }
        if (window_) {
            DestroyWindow(window_);
        }
    }
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    bool added() const { return added_; }

private:
    HWND window_;
    NOTIFYICONDATAW data_{};
    bool added_ = false;
};

} // namespace

int main() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // The benchmarks sit in bench/, the libraries in bin/lib beside the program.
    const std::filesystem::path lib =
        std::filesystem::path(std::wstring(path, n)).parent_path().parent_path() / "bin" / "lib";
    const std::string tcl_library = (lib / "tcl8.6").generic_string();
    const std::string tk_library = (lib / "tk8.6").generic_string();

    Tcl_FindExecutable(nullptr);
    Tcl_Interp* interp = Tcl_CreateInterp();
    Tcl_SetVar(interp, "tcl_library", tcl_library.c_str(), TCL_GLOBAL_ONLY);
    Tcl_SetVar(interp, "tk_library", tk_library.c_str(), TCL_GLOBAL_ONLY);
    if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK) {
        std::fprintf(stderr, "tk_floor: %s\n", Tcl_GetStringResult(interp));
        return 1;
    }
    const TrayIcon icon;
    if (!icon.added()) {
        std::fprintf(stderr, "tk_floor: the notification area refused the icon\n");
        return 1;
    }
    Tcl_Obj* title[] = {Tcl_NewStringObj("wm", -1), Tcl_NewStringObj("title", -1),
                        Tcl_NewStringObj(".", -1), Tcl_NewStringObj("VantrelTkFloor", -1)};
    for (Tcl_Obj* word : title) {
        Tcl_IncrRefCount(word);
    }
    Tcl_EvalObjv(interp, 4, title, TCL_EVAL_GLOBAL);
    for (Tcl_Obj* word : title) {
        Tcl_DecrRefCount(word);
    }
    Tk_MainLoop();
    Tcl_DeleteInterp(interp);
    return 0;
}
