#include "image/draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace vantrel {
namespace {

// The part of one row inside a shape, in continuous x; pixels whose centre lies in
// [left, right] are inside.
struct Span {
    double left = 1;
    double right = 0;
    bool empty() const { return left > right; }
};

struct RoundedRect {
    double x0, y0, x1, y1, radius;
    double top() const { return y0; }
    double bottom() const { return y1; }
    Span span(double y) const {
        if (y < y0 || y > y1) {
            return {};
        }
        const double dy = std::max({y0 + radius - y, y - (y1 - radius), 0.0});
        const double dx = dy > 0 ? radius - std::sqrt(std::max(0.0, radius * radius - dy * dy)) : 0;
        return {x0 + dx, x1 - dx};
    }
};

struct Ellipse {
    double cx, cy, rx, ry;
    double top() const { return cy - ry; }
    double bottom() const { return cy + ry; }
    Span span(double y) const {
        if (rx <= 0 || ry <= 0) {
            return {};
        }
        const double t = (y - cy) / ry;
        if (t * t > 1) {
            return {};
        }
        const double half = rx * std::sqrt(1 - t * t);
        return {cx - half, cx + half};
    }
};

struct Quad {
    std::array<Point, 4> corners;
    double top() const {
        return std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    }
    double bottom() const {
        return std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    }
    // Convex, so the row meets it in one interval: the extremes of the edge crossings.
    Span span(double y) const {
        Span s{INFINITY, -INFINITY};
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Point a = corners[i];
            const Point b = corners[(i + 1) % corners.size()];
            if ((y < a.y && y < b.y) || (y > a.y && y > b.y)) {
                continue;
            }
            if (a.y == b.y) {
                s.left = std::min({s.left, a.x, b.x});
                s.right = std::max({s.right, a.x, b.x});
            } else {
                const double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
                s.left = std::min(s.left, x);
                s.right = std::max(s.right, x);
            }
        }
        return s;
    }
};

// Whole pixels [begin, end) of one row.
struct PixelSpan {
    int begin, end;
};

PixelSpan pixels_of(Span s, int width) {
    if (s.empty()) {
        return {0, 0};
    }
    const double begin = std::clamp(std::ceil(s.left), 0.0, static_cast<double>(width));
    const double end = std::clamp(std::floor(s.right) + 1, 0.0, static_cast<double>(width));
    return {static_cast<int>(begin), std::max(static_cast<int>(begin), static_cast<int>(end))};
}

class Painter {
public:
    explicit Painter(Image& image)
        : base_(image.mutable_data()), stride_(image.stride()), channels_(image.channels()),
          width_(image.width()), height_(image.height()) {}

    int width() const { return width_; }

    void span(int y, PixelSpan s, Color color) {
        if (s.begin >= s.end) {
            return;
        }
        const std::uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
        std::uint8_t* p = base_ + static_cast<std::size_t>(y) * stride_ +
                          static_cast<std::size_t>(s.begin) * channels_;
        if (channels_ == 4) {
            for (int x = s.begin; x < s.end; ++x, p += 4) {
                std::memcpy(p, bytes, 4);
            }
        } else {
            for (int x = s.begin; x < s.end; ++x, p += 3) {
                std::memcpy(p, bytes, 3);
            }
        }
    }

    // Calls fn(y, centre) for every row whose centre lies in [top, bottom].
    template <typename Fn> void rows(double top, double bottom, Fn&& fn) {
        const int first = static_cast<int>(std::max(0.0, std::ceil(top)));
        const int last = static_cast<int>(std::min(height_ - 1.0, std::floor(bottom)));
        for (int y = first; y <= last; ++y) {
            fn(y, static_cast<double>(y));
        }
    }

private:
    std::uint8_t* base_;
    std::size_t stride_;
    int channels_;
    int width_;
    int height_;
};

template <typename Shape> void fill_shape(Image& image, const Shape& shape, Color color) {
    Painter painter(image);
    painter.rows(shape.top(), shape.bottom(), [&](int y, double centre) {
        painter.span(y, pixels_of(shape.span(centre), painter.width()), color);
    });
}

// The outline is the outer shape less the inner one; the fill is the inner one.
template <typename Shape>
void paint_shape(Image& image, const Shape& outer, const Shape& inner, const ShapeStyle& style) {
    if (!style.outline || style.width <= 0) {
        if (style.fill) {
            fill_shape(image, outer, *style.fill);
        }
        return;
    }
    Painter painter(image);
    painter.rows(outer.top(), outer.bottom(), [&](int y, double centre) {
        const PixelSpan o = pixels_of(outer.span(centre), painter.width());
        PixelSpan i = pixels_of(inner.span(centre), painter.width());
        if (i.begin >= i.end) {
            painter.span(y, o, *style.outline);
            return;
        }
        i = {std::clamp(i.begin, o.begin, o.end), std::clamp(i.end, o.begin, o.end)};
        painter.span(y, {o.begin, i.begin}, *style.outline);
        painter.span(y, {i.end, o.end}, *style.outline);
        if (style.fill) {
            painter.span(y, i, *style.fill);
        }
    });
}

// From pixel indices to the continuous edges of those pixels.
RoundedRect rounded_rect_of(Box box, double radius) {
    RoundedRect r{box.x0 - 0.5, box.y0 - 0.5, box.x1 + 0.5, box.y1 + 0.5, 0};
    r.radius = std::clamp(radius, 0.0, std::min(r.x1 - r.x0, r.y1 - r.y0) / 2);
    return r;
}

} // namespace

void draw_rounded_rectangle(Image& image, Box box, double radius, const ShapeStyle& style) {
    if (box.x1 < box.x0 || box.y1 < box.y0 || image.empty()) {
        return;
    }
    const RoundedRect outer = rounded_rect_of(box, radius);
    const double w = style.width;
    RoundedRect inner{outer.x0 + w, outer.y0 + w, outer.x1 - w, outer.y1 - w,
                      std::max(0.0, outer.radius - w)};
    if (inner.x1 < inner.x0 || inner.y1 < inner.y0) {
        inner = {0, 1, 0, 0, 0}; // nothing inside: the outline covers it all
    }
    paint_shape(image, outer, inner, style);
}

void draw_ellipse(Image& image, Box box, const ShapeStyle& style) {
    if (box.x1 < box.x0 || box.y1 < box.y0 || image.empty()) {
        return;
    }
    const Ellipse outer{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2, (box.x1 - box.x0 + 1) / 2,
                        (box.y1 - box.y0 + 1) / 2};
    const Ellipse inner{outer.cx, outer.cy, outer.rx - style.width, outer.ry - style.width};
    paint_shape(image, outer, inner, style);
}

void fill_circle(Image& image, Point centre, double radius, Color color) {
    if (radius > 0 && !image.empty()) {
        fill_shape(image, Ellipse{centre.x, centre.y, radius, radius}, color);
    }
}

void draw_line(Image& image, std::span<const Point> points, Color color, double width,
               Joint joint) {
    if (width <= 0 || image.empty()) {
        return;
    }
    const double half = width / 2;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point a = points[i - 1];
        const Point b = points[i];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (length == 0) {
            continue;
        }
        const double nx = -(b.y - a.y) / length * half;
        const double ny = (b.x - a.x) / length * half;
        fill_shape(image,
                   Quad{{Point{a.x + nx, a.y + ny}, Point{b.x + nx, b.y + ny},
                         Point{b.x - nx, b.y - ny}, Point{a.x - nx, a.y - ny}}},
                   color);
    }
    if (joint == Joint::curve) {
        for (std::size_t i = 1; i + 1 < points.size(); ++i) {
            fill_circle(image, points[i], half, color);
        }
    }
}

} // namespace vantrel
