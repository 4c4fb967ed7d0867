#pragma once
#include <filesystem>

namespace vantrel {

// Starts `program` without arguments as a process of its own, in the program's folder, and
// does not wait for it. Throws SystemError with the system's reason when it cannot start.
void launch_detached(const std::filesystem::path& program);

} // namespace vantrel
