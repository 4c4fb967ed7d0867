#include "common/windows_handle.h"
#include "common/windows_text.h"
#include "tests/support/thread_names.h"

#include <tlhelp32.h>

namespace vantrel::testing {

std::string thread_name(unsigned long thread_id) {
    // The SDK headers declare it only for newer target versions than the program's.
    using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    static const auto get = reinterpret_cast<GetDescription>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
    const UniqueHandle thread(OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, thread_id));
    wchar_t* raw = nullptr;
    if (!get || !thread || FAILED(get(thread.get(), &raw))) {
        return {};
    }
    const LocalPointer<wchar_t> text(raw);
    return narrow(text.get());
}

std::vector<std::string> thread_names() {
    std::vector<std::string> names;
    const HANDLE raw = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (raw == INVALID_HANDLE_VALUE) {
        return names;
    }
    const UniqueHandle snapshot(raw);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot.get(), &entry); more;
         more = Thread32Next(snapshot.get(), &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) {
            if (std::string name = thread_name(entry.th32ThreadID); !name.empty()) {
                names.push_back(std::move(name));
            }
        }
    }
    return names;
}

} // namespace vantrel::testing
