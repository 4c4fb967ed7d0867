// The start-up floor of a program on static Tk: what wish does before its first window
// shows (Tcl and Tk initialised from the libraries beside the program, the main window
// mapped), and nothing more. The driver times its start until the window shows; closing the
// window ends it.
#include <tcl.h>
#include <tk.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <windows.h>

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
