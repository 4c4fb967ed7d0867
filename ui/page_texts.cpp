#include "ui/page_texts.h"

#include "common/path_text.h"

#include <fstream>
#include <sstream>

namespace vantrel {

std::string page_title(std::string_view view) {
    std::string title(view);
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z') {
        title[0] = static_cast<char>(title[0] - 'a' + 'A');
    }
    return title;
}

std::string windows_path_text(const std::filesystem::path& path) {
    std::string text = path_text(path);
    for (char& c : text) {
        if (c == '/') {
            c = '\\';
        }
    }
    return text;
}

std::string guide_text(std::string_view version, const std::filesystem::path& settings_folder) {
    std::string text;
    for (const auto paragraph : guide_texts::PARAGRAPHS) {
        text += paragraph;
        text += "\n\n";
    }
    text += guide_texts::VERSION;
    text += version;
    text += "\n";
    text += guide_texts::SETTINGS_FOLDER;
    text += windows_path_text(settings_folder);
    return text;
}

std::string licence_text(std::string_view licence_file) {
    std::string text;
    text.reserve(licence_file.size() + licence_texts::CLOSING.size() + 2);
    for (size_t i = 0; i < licence_file.size(); ++i) {
        const char c = licence_file[i];
        if (c == '\r') {
            text += '\n';
            if (i + 1 < licence_file.size() && licence_file[i + 1] == '\n') {
                ++i;
            }
        } else {
            text += c;
        }
    }
    text += "\n\n";
    text += licence_texts::CLOSING;
    return text;
}

std::optional<std::string> read_licence(const std::filesystem::path& resource_dir,
                                        const std::filesystem::path& program_dir) {
    for (const auto& dir : {resource_dir, program_dir}) {
        const auto path = dir / "LICENSE";
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) {
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        if (in.bad()) {
            continue;
        }
        return content.str();
    }
    return std::nullopt;
}

} // namespace vantrel
