#pragma once
// The settings, guide and licence pages, each built into the window's body under its title.
#include "ui/theme_picker.h"
#include "ui/window_build.h"

#include <string>

namespace vantrel {

class WindowHost;

struct PageWidgets {
    std::string cleanup_toggle;
    std::string licence_link;
    std::string uninstall_button; // installed copies only
    std::string text;             // the guide's or the licence's read-only text
};

inline constexpr const char* CLEANUP_VAR = "::vantrel_clipboard_cleanup";

// Builds the page named by the host's view ("settings", "guide" or "licence").
PageWidgets build_page(WindowBuild& build, WindowHost& host, const std::string& body,
                       const ThemePickerActions& picker);

} // namespace vantrel
