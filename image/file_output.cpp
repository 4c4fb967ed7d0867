#include "image/file_output.h"

#include "common/errors.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace vantrel {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, int error) {
    const std::u8string name = path.u8string();
    throw SystemError("Could not write " + std::string(name.begin(), name.end()) + ": " +
                          std::strerror(error),
                      static_cast<unsigned long>(error));
}

} // namespace

void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        fail(path, errno != 0 ? errno : EIO);
    }
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        fail(path, errno != 0 ? errno : EIO);
    }
}

} // namespace vantrel
