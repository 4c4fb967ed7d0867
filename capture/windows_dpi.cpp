#include "capture/windows_dpi.h"

#include "capture/dpi_awareness.h"

#include <windows.h>

namespace vantrel {
namespace {

// The functions are looked up at run time: the first needs Windows 10 1703, the second
// Windows 8.1, and a missing one must only mean "try the next".
template <class Function> Function find_function(const wchar_t* module, const char* name) {
    HMODULE handle = GetModuleHandleW(module);
    if (!handle) {
        // shcore is not loaded by every process; it stays loaded for the process's life,
        // like the DPI state it sets.
        handle = LoadLibraryW(module);
    }
    if (!handle) {
        return nullptr;
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
}

bool per_monitor_v2() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    const auto set = find_function<SetContext>(L"user32.dll", "SetProcessDpiAwarenessContext");
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    return set && set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4))) != FALSE;
}

bool per_monitor() {
    using SetAwareness = HRESULT(WINAPI*)(int);
    const auto set = find_function<SetAwareness>(L"shcore.dll", "SetProcessDpiAwareness");
    constexpr int PROCESS_PER_MONITOR_DPI_AWARE_VALUE = 2;
    return set && set(PROCESS_PER_MONITOR_DPI_AWARE_VALUE) == S_OK;
}

} // namespace

void enable_dpi_awareness() {
    make_dpi_aware({per_monitor_v2, per_monitor, [] { SetProcessDPIAware(); }});
}

ScreenBounds virtual_screen() {
    return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

} // namespace vantrel
