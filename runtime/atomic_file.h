#pragma once
// Writing a whole file in one step, and clearing away what killed writes left behind.
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace vantrel {

// Replaces the file at `path` with `bytes` in one step: the bytes go to a new temporary file
// in the same folder, named "<file name>.<8 hexadecimal digits>.tmp", which is forced to disk
// and then moved over `path`. The folder must exist. The file is always either the old or
// the new complete file, and no temporary file is left behind unless the process is killed.
// Throws SystemError.
void atomic_write(const std::filesystem::path& path, std::string_view bytes);

// Whether `name` is one that atomic_write gives a temporary file for a target `target_name`.
bool is_temporary_name(std::string_view target_name, std::string_view name);

// A temporary file is stale when it was last written this long ago: a write takes
// milliseconds, and a younger file may belong to a write still running in another process.
inline constexpr std::chrono::minutes STALE_TEMPORARY_AGE{1};

// Deletes the stale temporary files of atomic writes of `targets` (file names) in `folder`:
// regular files named by is_temporary_name and nothing else. Never throws; a file that
// cannot be deleted stays.
void remove_stale_temporaries(const std::filesystem::path& folder,
                              std::initializer_list<std::string_view> targets);

} // namespace vantrel
