#include "app/console.h"
#include "common/windows_text.h"

#include <cstdio>
#include <windows.h>

namespace vantrel {
namespace {

HANDLE standard_handle(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        // Started from a console without redirection: borrow the parent's console.
        static const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
        if (attached) {
            handle = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                SetStdHandle(which, handle);
            }
        }
    }
    return handle;
}

void write_to(DWORD which, std::string_view text) {
    std::fflush(which == STD_OUTPUT_HANDLE ? stdout : stderr);
    HANDLE handle = standard_handle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = widen(text);
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    DWORD written = 0;
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

} // namespace

void write_stdout(std::string_view text) {
    write_to(STD_OUTPUT_HANDLE, text);
}

void write_stderr(std::string_view text) {
    write_to(STD_ERROR_HANDLE, text);
}

void print_line(std::string_view text) {
    std::string line(text);
    line += '\n';
    write_to(STD_OUTPUT_HANDLE, line);
}

} // namespace vantrel
