#include "ui/scroll_rules.h"

#include <algorithm>
#include <cstdlib>

namespace vantrel {

int wheel_units(int delta) {
    if (delta == 0) {
        return 0;
    }
    const int n = std::max(1, std::abs(delta) / 120);
    return delta > 0 ? -n : n;
}

WheelAction wheel_action(bool over_text, int delta, int content_height, int viewport_height) {
    if (over_text) {
        return {};
    }
    if (delta != 0 && content_height > viewport_height) {
        return {WheelAction::Kind::scroll, wheel_units(delta)};
    }
    return {WheelAction::Kind::to_top, 0};
}

BodyLayout body_layout(int canvas_width, int content_height, int viewport_height) {
    return {std::max(1, canvas_width), std::max(content_height, viewport_height),
            content_height <= viewport_height};
}

bool inside_body(std::string_view widget, std::string_view body) {
    return widget.size() > body.size() + 1 && widget.substr(0, body.size()) == body &&
           widget[body.size()] == '.';
}

std::optional<double> reveal_fraction(int top, int bottom, int visible_top, int visible_height,
                                      int body_height, int margin) {
    const double height = std::max(1, body_height);
    if (top < visible_top) {
        return std::max(0, top - margin) / height;
    }
    if (bottom > visible_top + visible_height) {
        return (bottom - visible_height + margin) / height;
    }
    return std::nullopt;
}

} // namespace vantrel
