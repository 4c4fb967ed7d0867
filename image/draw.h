#pragma once
// Hard-edged shapes: a pixel is painted when its centre lies inside the shape. Pixel (x, y)
// has its centre at the point (x, y), so coordinates may be fractional. Painting replaces the
// pixel, alpha included. Callers that want smooth edges draw larger and shrink the result
// with `resize` (the icon draws 8 times larger, the theme picker 4 times).
#include "image/image.h"

#include <optional>
#include <span>

namespace vantrel {

struct Point {
    double x = 0;
    double y = 0;
};

// A box given by its first and last pixel, both included, as in (0, 0, w - 1, h - 1) for
// the whole of a w x h image.
struct Box {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

// Fill inside, outline over the outermost `width` pixels of the shape; either may be absent.
struct ShapeStyle {
    std::optional<Color> fill;
    std::optional<Color> outline;
    double width = 1;

    static ShapeStyle filled(Color color) { return {color, std::nullopt, 1}; }
    static ShapeStyle outlined(Color color, double width) { return {std::nullopt, color, width}; }
};

enum class Joint { none, curve };

void draw_rounded_rectangle(Image& image, Box box, double radius, const ShapeStyle& style);
void draw_ellipse(Image& image, Box box, const ShapeStyle& style);
void fill_circle(Image& image, Point centre, double radius, Color color);
// Straight segments of the given width through the points, with flat ends; `Joint::curve`
// rounds the corners between segments with a disc of the line's width.
void draw_line(Image& image, std::span<const Point> points, Color color, double width,
               Joint joint = Joint::none);

} // namespace vantrel
