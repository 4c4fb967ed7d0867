#pragma once
// Writing encoded images to files.
#include <cstdint>
#include <filesystem>
#include <span>

namespace vantrel {

// Creates or replaces the file with exactly these bytes. Throws SystemError naming the path
// and the system's reason when it cannot be opened or written in full.
void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

} // namespace vantrel
