#pragma once
// Test support: sets or takes out a variable of this process's environment, which the
// programs it starts inherit, and puts the old value back when it goes.
#include <filesystem>
#include <optional>
#include <string>
#include <windows.h>

namespace vantrel::testing {

class ScopedVariable {
public:
    // Without a value the variable is taken out.
    ScopedVariable(const wchar_t* name, const std::optional<std::filesystem::path>& value)
        : name_(name) {
        wchar_t saved[32768];
        const DWORD length = GetEnvironmentVariableW(name, saved, 32768);
        if (length > 0 && length < 32768) {
            saved_ = std::wstring(saved, length);
        }
        SetEnvironmentVariableW(name, value ? value->wstring().c_str() : nullptr);
    }
    ~ScopedVariable() { SetEnvironmentVariableW(name_, saved_ ? saved_->c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const wchar_t* name_;
    std::optional<std::wstring> saved_;
};

} // namespace vantrel::testing
