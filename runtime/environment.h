#pragma once
// Reading the process environment through a seam that tests replace.
#include <filesystem>
#include <functional>
#include <string_view>

namespace vantrel {

// The value of an environment variable as a path; an empty path when it is unset.
using Environment = std::function<std::filesystem::path(std::string_view name)>;

// This process's environment (on Windows in UTF-16, so any folder name survives).
std::filesystem::path process_environment(std::string_view name);

} // namespace vantrel
