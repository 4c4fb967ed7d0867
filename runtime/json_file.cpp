#include "runtime/json_file.h"

#include "runtime/file_replace.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

namespace vantrel {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Whether no array or object in `text` opens deeper than `limit`, brackets inside strings
// aside. Checked before parsing, so hostile nesting never reaches the parser.
bool nesting_within(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return false;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

// The whole file, or nothing when it cannot be read or is larger than the limit.
std::optional<std::string> read_limited(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes;
    std::array<char, 64 * 1024> chunk;
    while (bytes.size() <= JSON_READ_LIMIT) {
        in.read(chunk.data(), chunk.size());
        bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (in.bad()) {
            return std::nullopt;
        }
        if (in.eof()) {
            return bytes.size() <= JSON_READ_LIMIT ? std::optional(std::move(bytes)) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::string random_part() {
    std::random_device source;
    std::array<char, 9> text{};
    std::snprintf(text.data(), text.size(), "%08x", static_cast<unsigned>(source()));
    return text.data();
}

} // namespace

std::optional<nlohmann::ordered_json> parse_json_object(std::string_view text) {
    if (text.size() > JSON_READ_LIMIT) {
        return std::nullopt;
    }
    if (text.starts_with(BYTE_ORDER_MARK)) {
        text.remove_prefix(BYTE_ORDER_MARK.size());
    }
    // The parser would skip a second mark as well; only one belongs to the encoding.
    if (text.starts_with(BYTE_ORDER_MARK) || !nesting_within(text, JSON_DEPTH_LIMIT)) {
        return std::nullopt;
    }
    try {
        nlohmann::ordered_json value =
            nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
        if (!value.is_object()) {
            return std::nullopt;
        }
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<nlohmann::ordered_json> read_json(const std::filesystem::path& path) {
    try {
        std::error_code error;
        // Folders, devices and pipes are not opened at all: reading a pipe could block.
        if (!std::filesystem::is_regular_file(path, error)) {
            return std::nullopt;
        }
        const std::optional<std::string> bytes = read_limited(path);
        if (!bytes) {
            return std::nullopt;
        }
        return parse_json_object(*bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string json_text(const nlohmann::ordered_json& value) {
    const std::string text = value.dump(2, ' ', false);
    std::string out;
    out.reserve(text.size() + text.size() / 8 + 2);
    // Line breaks inside strings are escaped, so every '\n' here is one of the layout's.
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    out += "\r\n";
    return out;
}

void atomic_json(const std::filesystem::path& path, const nlohmann::ordered_json& value) {
    const std::string text = json_text(value);
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw file_error("create the folder", folder, error.message(),
                         static_cast<unsigned long>(error.value()));
    }
    constexpr int ATTEMPTS = 100;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        std::filesystem::path temporary = path;
        temporary += "." + random_part() + ".tmp";
        try {
            if (!write_new_file(temporary, text)) {
                continue; // the name is taken; that file is not ours to touch
            }
            replace_file(temporary, path);
            return;
        } catch (...) {
            try {
                remove_file(temporary);
            } catch (const SystemError&) {
                // The original failure is the one to report.
            }
            throw;
        }
    }
    throw file_error("create a temporary file beside", path, "every name tried was taken", 0);
}

} // namespace vantrel
