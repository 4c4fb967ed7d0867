#include "runtime/environment.h"

#include <cstdlib>
#include <string>

namespace vantrel {

std::filesystem::path process_environment(std::string_view name) {
#ifdef _WIN32
    // Variable names are ASCII; the value keeps its UTF-16.
    const std::wstring wide_name(name.begin(), name.end());
    const wchar_t* value = _wgetenv(wide_name.c_str());
#else
    const char* value = std::getenv(std::string(name).c_str());
#endif
    return value ? std::filesystem::path(value) : std::filesystem::path();
}

} // namespace vantrel
