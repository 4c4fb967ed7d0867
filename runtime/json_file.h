#pragma once
// Lenient reading of a JSON object file, and atomic replacement of a JSON file.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// Larger files and deeper nesting read as absent: the files read are a few hundred bytes,
// and the limits keep a hostile file from exhausting memory or the stack of the code that
// later copies or prints the value.
inline constexpr std::size_t JSON_READ_LIMIT = 1024 * 1024;
inline constexpr std::size_t JSON_DEPTH_LIMIT = 64;

// The object that `text` holds, after one leading UTF-8 byte-order mark. Nothing for any
// other top-level value, invalid UTF-8 or JSON, or text beyond the limits. Where a member
// name repeats, the last value counts. Never throws.
std::optional<nlohmann::ordered_json> parse_json_object(std::string_view text);

// parse_json_object of the file's bytes; nothing when the file is missing, not a regular
// file or unreadable. The file is never changed. Never throws.
std::optional<nlohmann::ordered_json> read_json(const std::filesystem::path& path);

// The text of a written file: two-space indentation, members in the order held, non-ASCII
// characters as themselves, CR LF line ends and a final line break.
std::string json_text(const nlohmann::ordered_json& value);

// Replaces the file at `path` with json_text(value) in one step, creating missing folders:
// the file is always either the old or the new complete file, and no temporary file is left
// behind. Throws SystemError.
void atomic_json(const std::filesystem::path& path, const nlohmann::ordered_json& value);

} // namespace vantrel
