#include "runtime/atomic_file.h"

#include "runtime/file_replace.h"

#include <array>
#include <cstdio>
#include <random>
#include <system_error>

namespace vantrel {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t RANDOM_DIGITS = 8;
constexpr std::string_view TEMPORARY_SUFFIX = ".tmp";

std::string random_part() {
    std::random_device source;
    std::array<char, RANDOM_DIGITS + 1> text{};
    std::snprintf(text.data(), text.size(), "%08x", static_cast<unsigned>(source()));
    return text.data();
}

std::string utf8_name(const fs::path& path) {
    const std::u8string name = path.filename().u8string();
    return {name.begin(), name.end()};
}

bool stale(const fs::directory_entry& entry) {
    std::error_code error;
    const fs::file_time_type written = entry.last_write_time(error);
    return !error && fs::file_time_type::clock::now() - written > STALE_TEMPORARY_AGE;
}

} // namespace

void atomic_write(const fs::path& path, std::string_view bytes) {
    constexpr int ATTEMPTS = 100;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        fs::path temporary = path;
        temporary += "." + random_part() + std::string(TEMPORARY_SUFFIX);
        try {
            if (!write_new_file(temporary, bytes)) {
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

bool is_temporary_name(std::string_view target_name, std::string_view name) {
    if (!name.starts_with(target_name) || !name.ends_with(TEMPORARY_SUFFIX) ||
        name.size() != target_name.size() + 1 + RANDOM_DIGITS + TEMPORARY_SUFFIX.size()) {
        return false;
    }
    name.remove_prefix(target_name.size());
    if (name.front() != '.') {
        return false;
    }
    const std::string_view digits = name.substr(1, RANDOM_DIGITS);
    return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

void remove_stale_temporaries(const fs::path& folder,
                              std::initializer_list<std::string_view> targets) {
    try {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const std::string name = utf8_name(entry.path());
            bool ours = false;
            for (const std::string_view target : targets) {
                ours = ours || is_temporary_name(target, name);
            }
            // symlink_status: a link of that name is not a file this program wrote.
            if (ours && fs::is_regular_file(entry.symlink_status(error)) && stale(entry)) {
                try {
                    remove_file(entry.path());
                } catch (const SystemError&) {
                    // In use or protected: it stays, and the others still go.
                }
            }
        }
    } catch (const std::exception&) {
        // Left for the next start: clearing up never stops this one.
    }
}

} // namespace vantrel
