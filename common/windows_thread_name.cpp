#include "common/thread_name.h"

#include "common/windows_text.h"

#include <windows.h>

namespace vantrel {

void name_this_thread(const char* name) noexcept {
    // Looked up at run time: Windows has it from Windows 10 1607 on, and an older system
    // must still start the program.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto set = reinterpret_cast<SetDescription>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (!set) {
        return;
    }
    try {
        set(GetCurrentThread(), widen(name).c_str());
    } catch (...) {
        // No memory for the wide name: the thread stays unnamed.
    }
}

} // namespace vantrel
