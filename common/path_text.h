#pragma once
#include <filesystem>
#include <string>

namespace vantrel {

// A path as UTF-8 text, for reports and console lines.
inline std::string path_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace vantrel
