#pragma once
// The three saved preferences (shortcut, theme, clipboard cleanup) in button.json and
// preferences.json: beside the program in a portable copy, in %APPDATA%\Vantrel in an
// installed one. Loads are lenient and never fail; saves are atomic.
#include "binding/binding_model.h"
#include "runtime/environment.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

class Preferences {
public:
    // An installed copy (a regular file installed.json in `executable_dir`) keeps its files in
    // `appdata`, or when that is empty in the folder the environment's APPDATA names, joined
    // with "Vantrel"; when neither names one, throws SystemError("Windows did not provide the
    // AppData settings folder"). Nothing is created here; stale temporary files of killed
    // writes of the two files are removed from the settings folder.
    explicit Preferences(std::filesystem::path executable_dir, std::filesystem::path appdata = {},
                         const Environment& environment = process_environment);

    const std::filesystem::path& executable_dir() const { return executable_dir_; }
    bool installed() const { return installed_; }
    const std::filesystem::path& directory() const { return directory_; }
    const std::filesystem::path& config_path() const { return config_path_; }
    const std::filesystem::path& preferences_path() const { return preferences_path_; }

    // Installed copy only: copies each valid file that an earlier portable copy left in the
    // program folder into the settings folder where that file is missing. Never replaces a
    // file; throws the SystemError of a failed write.
    void migrate() const;

    // Nothing when button.json is missing, unreadable or invalid.
    std::optional<Binding> load_binding() const;
    // Nothing deletes button.json (already missing is fine). Throws ValueError("Invalid
    // screenshot binding") for a record that is not valid, SystemError when the system
    // refuses.
    void save_binding(const std::optional<Binding>& binding) const;

    // The saved theme id, or `default_theme` when the file gives none of the four.
    std::string load_theme(std::string_view default_theme = "light-gray") const;
    // Throws ValueError("Unknown theme") for an id that is not one of the four; SystemError,
    // also when preferences.json is too large or too deep to be read and so is kept.
    void save_theme(std::string_view theme) const;

    // True only when clipboardCleanup is JSON true.
    bool load_clipboard_cleanup() const;
    // Throws SystemError, as save_theme does.
    void save_clipboard_cleanup(bool enabled) const;

private:
    // Sets one member of preferences.json, keeping the others and their order; an
    // unreadable file or one that holds no object is replaced. A file larger or deeper than
    // read_json takes is never replaced: throws SystemError.
    void _set_preference(const char* member, nlohmann::ordered_json value) const;

    std::filesystem::path executable_dir_;
    bool installed_ = false;
    std::filesystem::path directory_;
    std::filesystem::path config_path_;
    std::filesystem::path preferences_path_;
};

// The controller's wrappers: the saved binding, and whether saving (or, for nothing,
// removing) one succeeded. save_config turns both kinds of failure into false.
std::optional<Binding> load_config(const Preferences& preferences);
bool save_config(const Preferences& preferences, const std::optional<Binding>& binding);

} // namespace vantrel
