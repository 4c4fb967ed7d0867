#pragma once
#include <filesystem>

namespace vantrel {

// The folder that holds the running executable.
std::filesystem::path program_dir();

} // namespace vantrel
