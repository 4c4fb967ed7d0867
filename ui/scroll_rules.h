#pragma once
// The arithmetic of the settings window's scrolling body: the canvas holds the page as one
// window item and scrolls it; these rules decide what a wheel notch, a resize or a focus
// change does to the view. No Tk here, so every edge case is tested natively.
#include <optional>
#include <string_view>

namespace vantrel {

// The canvas units a wheel event scrolls: positive moves the view down. A delta of zero
// scrolls nothing; any other delta moves at least one unit, |delta| / 120 truncated.
int wheel_units(int delta);

// What a wheel event over the window does to the body.
struct WheelAction {
    enum class Kind { nothing, scroll, to_top };
    Kind kind = Kind::nothing;
    int units = 0;
    friend bool operator==(const WheelAction&, const WheelAction&) = default;
};

// Over a Text widget nothing (it scrolls itself); with a non-zero delta over content taller
// than the viewport a scroll; otherwise the view goes to the top, so a page that fits never
// moves.
WheelAction wheel_action(bool over_text, int delta, int content_height, int viewport_height);

// The canvas's scroll region for a body of `content_height` in a viewport of
// `viewport_height`: never shorter than the viewport, so the view cannot leave the content.
struct BodyLayout {
    int item_width = 1;
    int region_height = 1;
    bool to_top = false; // the content fits: the view belongs at the top
    friend bool operator==(const BodyLayout&, const BodyLayout&) = default;
};
BodyLayout body_layout(int canvas_width, int content_height, int viewport_height);

// The scrollbar shows only while part of the region is out of view.
inline bool scrollbar_needed(double first, double last) {
    return !(first <= 0.0 && last >= 1.0);
}

// Whether a widget path lies inside the body (a descendant, not the body itself).
bool inside_body(std::string_view widget, std::string_view body);

// Where the view moves (a fraction of the body's height) so that a widget that took the
// focus is wholly visible with `margin` to spare, or nothing when it is visible already.
// `top` and `bottom` are the widget's edges relative to the body's top.
std::optional<double> reveal_fraction(int top, int bottom, int visible_top, int visible_height,
                                      int body_height, int margin);

} // namespace vantrel
