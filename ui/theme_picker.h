#pragma once
// The theme picker: a pill-shaped canvas with one round icon button per theme.
#include "ui/window_build.h"

#include <functional>
#include <string>
#include <vector>

namespace vantrel {

struct ThemePickerActions {
    std::function<void(const std::string& theme)> choose;
    std::function<void(const std::string& widget, const std::string& label)> show_tooltip;
    std::function<void()> hide_tooltip;
};

// The pill for `themes` in this order on the `background` colour, the current theme
// selected; returns the canvas, not yet packed. A repaint of the build draws it again.
std::string make_theme_picker(WindowBuild& build, const std::string& parent,
                              const std::vector<std::string>& themes,
                              std::string Palette::*background, const ThemePickerActions& actions);

} // namespace vantrel
