#include "ui/theme_drawing.h"

#include "common/errors.h"
#include "common/numbers.h"
#include "image/compose.h"
#include "image/draw.h"
#include "image/resample.h"

#include <cmath>
#include <numbers>

namespace vantrel {

namespace {

constexpr int SUPERSAMPLE = 4;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

Color parse_hex_color(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') {
        throw ValueError("Unknown colour: " + std::string(text));
    }
    int v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = hex_digit(text[1 + i]);
        if (v[i] < 0) {
            throw ValueError("Unknown colour: " + std::string(text));
        }
    }
    return Color{static_cast<std::uint8_t>(v[0] * 16 + v[1]),
                 static_cast<std::uint8_t>(v[2] * 16 + v[3]),
                 static_cast<std::uint8_t>(v[4] * 16 + v[5]), 255};
}

Size theme_pill_size(int count, double ui_scale) {
    return {px(28.0 * count + 10, ui_scale), px(36, ui_scale)};
}

PixelBox theme_slot(int index, double ui_scale) {
    const int x = px(5.0 + 28.0 * index, ui_scale);
    const int y = px(4, ui_scale);
    const int size = px(28, ui_scale);
    return {x, y, x + size, y + size};
}

Image draw_theme_pill(int count, double ui_scale, const Palette& palette,
                      std::string_view background) {
    const Size size = theme_pill_size(count, ui_scale);
    const int w = SUPERSAMPLE * size.width;
    const int h = SUPERSAMPLE * size.height;
    Image big(PixelMode::rgb, w, h, parse_hex_color(background));
    ShapeStyle style;
    style.fill = parse_hex_color(palette.CARD);
    style.outline = parse_hex_color(palette.BORDER);
    style.width = SUPERSAMPLE;
    draw_rounded_rectangle(big, Box{0, 0, double(w - 1), double(h - 1)}, h / 2, style);
    return resize(big, size, Filter::lanczos);
}

Image draw_theme_icon(std::string_view theme, bool selected, const std::optional<Image>& backdrop,
                      double ui_scale, const Palette& palette) {
    const int s = px(28, ui_scale);
    const int big = SUPERSAMPLE * s;
    Image icon(PixelMode::rgba, big, big);
    const Color fg = parse_hex_color(palette.FG);
    const Color card = parse_hex_color(palette.CARD);
    if (selected) {
        draw_ellipse(icon, Box{0, 0, double(big - 1), double(big - 1)}, ShapeStyle::filled(fg));
    }
    const Color ink = parse_hex_color(selected ? palette.BG : palette.MUTED);
    const double unit = px(14, ui_scale) * double(SUPERSAMPLE) / 24.0;
    const double offset = big / 4.0;
    const auto g = [&](double v) { return double(round_half_even(v * unit + offset)); };
    const double weight = std::max<double>(1, double(round_half_even(1.6 * unit)));
    const auto box = [&](double x0, double y0, double x1, double y1) {
        return Box{g(x0), g(y0), g(x1), g(y1)};
    };
    const auto rays = [&] {
        for (int k = 0; k < 8; ++k) {
            const double angle = 2 * std::numbers::pi * k / 8;
            const Point line[2] = {{g(12 + 7 * std::cos(angle)), g(12 + 7 * std::sin(angle))},
                                   {g(12 + 10 * std::cos(angle)), g(12 + 10 * std::sin(angle))}};
            draw_line(icon, line, ink, weight);
        }
    };
    if (theme == "light") {
        draw_ellipse(icon, box(6, 6, 18, 18), ShapeStyle::outlined(ink, weight));
        rays();
    } else if (theme == "light-gray") {
        draw_ellipse(icon, box(8, 8, 16, 16), ShapeStyle::outlined(ink, weight));
        rays();
    } else if (theme == "gray") {
        draw_ellipse(icon, box(4, 3, 20, 21), ShapeStyle::filled(ink));
        draw_ellipse(icon, box(10, 0, 24, 16), ShapeStyle::filled(selected ? fg : card));
    } else {
        draw_ellipse(icon, box(8, 8, 16, 16), ShapeStyle::filled(ink));
    }
    const Image small = resize(icon, Size{s, s}, Filter::lanczos);
    Image surface = backdrop ? *backdrop : Image(PixelMode::rgb, s, s, card);
    paste(surface, small, 0, 0, small);
    return surface;
}

} // namespace vantrel
