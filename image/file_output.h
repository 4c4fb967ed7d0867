#pragma once
// Writing encoded images to files.
#include <cstdint>
#include <filesystem>
#include <span>

namespace vantrel {

// Creates or replaces the file with exactly these bytes, in one step (atomic_write): a reader
// sees the old or the new complete file, never a part, and a failed write keeps the old one.
// The folder must exist. Throws SystemError naming the path and the system's reason.
void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

} // namespace vantrel
