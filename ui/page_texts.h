#pragma once
// Every text of the settings, guide and licence pages, in one place, and the assembly of
// the guide's and the licence's read-only texts.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

namespace settings_texts {
inline constexpr std::string_view THEME = "Theme";
inline constexpr std::string_view THEMES_LINE = "Light, Light Gray, Dark and Pitch Black / OLED.";
inline constexpr std::string_view CLEANUP = "Remove copied screenshots after 10 minutes";
inline constexpr std::string_view CLEANUP_NOTE =
    "Applies to new copies only. Keeps them out of Windows clipboard history and sync. Keep the "
    "app running in the tray for cleanup; previews stay available. Turning this off or quitting "
    "cancels pending cleanup.";
inline constexpr std::string_view LICENCE_LINK = "Licence";
inline constexpr std::string_view UNINSTALL = "Uninstall Vantrel";
inline constexpr std::string_view REMOVAL_INSTALLED =
    "Your saved preferences are kept. Windows will ask you to confirm removal.";
inline constexpr std::string_view REMOVAL_PORTABLE =
    "Portable copy: quit the app, then delete its extracted folder to remove it.";
} // namespace settings_texts

namespace uninstall_texts {
inline constexpr std::string_view NOT_FOUND =
    "The installed uninstaller was not found. Use Windows Settings > Apps.";
inline constexpr std::string_view QUESTION = "Uninstall Vantrel? Saved preferences will be kept.";
inline constexpr std::string_view LAUNCH_FAILED = "Could not open the uninstaller.\n\n";
inline constexpr std::string_view UNINSTALLER = "unins000.exe";
} // namespace uninstall_texts

namespace guide_texts {
inline constexpr std::array<std::string_view, 7> PARAGRAPHS{
    "Choose Change shortcut on Home, then press a key or mouse button. Left and right mouse "
    "buttons are reserved for selecting and cancelling.",
    "Press your chosen button, drag a region, release, then Ctrl+V into an app that accepts "
    "images. Escape or right-click cancels. Your button's ordinary action is not suppressed.",
    "The unselected screen is shaded with 50% black. A one-pixel yellow border marks your crop. "
    "Shading and border are never copied.",
    "Click the yellow-outlined screenshot button to capture, or use your chosen key. "
    "Multi-screenshot keeps a numbered, timestamped collection in memory. Capture normally, then "
    "repeat when ready. The app hides during selection and returns afterward. Click a preview to "
    "copy it again; a brief popup confirms the copy. Remove or Clear all frees its memory. "
    "Escape cancels only the current crop. Minimizing keeps the mode active. Closing the window "
    "turns it off but keeps captures until cleared or you quit. Numbers stay stable after "
    "removal. A 256 MiB collection buffer limit prevents runaway memory use; a full collection "
    "keeps existing captures and asks you to free space.",
    "Closing this window keeps the app in the system tray. Opening it again brings this window "
    "forward. Choose Quit here or in the tray to stop it.",
    "Screenshots go straight to the clipboard; the app writes no screenshot files. Windows "
    "clipboard history, sync and receiving apps have their own storage behaviour.",
    "Optional Settings cleanup is off by default. While enabled, new captures and preview copies "
    "stay out of Windows clipboard history and sync. After 10 minutes, the current clipboard is "
    "cleared only if it still holds that exact app copy. Anything copied afterward is left "
    "alone. Copying a preview again starts a fresh timer. Keep the app running, including in "
    "the tray; if the PC sleeps, cleanup runs after it wakes. Turning the option off or quitting "
    "cancels pending cleanup; reopening does not restore timers. Existing history entries, "
    "in-app previews, pasted/saved copies and third-party clipboard managers are unaffected."};
inline constexpr std::string_view VERSION = "Version ";
inline constexpr std::string_view SETTINGS_FOLDER = "Settings folder: ";
} // namespace guide_texts

namespace licence_texts {
inline constexpr std::string_view CLOSING =
    "The licences of the libraries Vantrel uses and of its runtime are in the file "
    "THIRD-PARTY-NOTICES beside the program.";
inline constexpr std::string_view MISSING =
    "The licence file LICENSE was not found beside the program.";
} // namespace licence_texts

// A page's title: the view name with its first letter in upper case.
std::string page_title(std::string_view view);

// A path as Windows writes it: backslashes between the parts.
std::string windows_path_text(const std::filesystem::path& path);

// The guide: the seven paragraphs, then the version and the settings folder, with no final
// line break.
std::string guide_text(std::string_view version, const std::filesystem::path& settings_folder);

// The licence page's text from the LICENSE file's bytes: line ends made plain, then the
// sentence that names THIRD-PARTY-NOTICES.
std::string licence_text(std::string_view licence_file);

// LICENSE from the resource directory, else the program directory; nothing when neither
// holds a readable one.
std::optional<std::string> read_licence(const std::filesystem::path& resource_dir,
                                        const std::filesystem::path& program_dir);

} // namespace vantrel
