#include "image/file_output.h"

#include "runtime/atomic_file.h"

#include <string_view>

namespace vantrel {

void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    atomic_write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace vantrel
