// The theme picker's pictures: sizes at two scales, the selected disc, the pill's edge.
#include "ui/theme_drawing.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vantrel {
namespace {

Palette dark() {
    Palette p;
    p.BG = "#181818";
    p.CARD = "#232323";
    p.FG = "#f5f5f5";
    p.MUTED = "#b0b0b0";
    p.BORDER = "#3c3c3c";
    return p;
}

bool near(Color a, std::string_view hex, int tolerance = 6) {
    const Color b = parse_hex_color(hex);
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

TEST(ThemeDrawing, PillAndSlotSizes) {
    EXPECT_EQ(theme_pill_size(4, 1.0), (Size{122, 36}));
    EXPECT_EQ(theme_pill_size(4, 1.25), (Size{152, 45})); // 152.5 goes to the even neighbour
    EXPECT_EQ(theme_pill_size(2, 1.5), (Size{99, 54}));
    const int xs[] = {5, 33, 61, 89};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(theme_slot(i, 1.0), (PixelBox{xs[i], 4, xs[i] + 28, 32}));
    }
    EXPECT_EQ(draw_theme_pill(4, 1.25, dark(), "#181818").size(), (Size{152, 45}));
    EXPECT_EQ(draw_theme_icon("light", false, std::nullopt, 1.25, dark()).size(), (Size{35, 35}));
}

TEST(ThemeDrawing, PillIsACardBarWithABorderOnTheBackground) {
    const Image pill = draw_theme_pill(4, 1.0, dark(), "#000000");
    EXPECT_TRUE(near(pill.pixel(0, 0), "#000000"));      // outside the half-circle end
    EXPECT_TRUE(near(pill.pixel(61, 18), "#232323"));    // the bar
    EXPECT_TRUE(near(pill.pixel(61, 0), "#3c3c3c", 12)); // its one-pixel edge
}

TEST(ThemeDrawing, SelectedShowsAnFgDiscWithTheSymbolInBg) {
    const Palette p = dark();
    const Image selected = draw_theme_icon("black", true, std::nullopt, 1.0, p);
    EXPECT_TRUE(near(selected.pixel(14, 3), p.FG));      // the disc
    EXPECT_TRUE(near(selected.pixel(14, 14), p.BG, 12)); // the small dot, in page colour
    EXPECT_TRUE(near(selected.pixel(0, 0), p.CARD));     // the corner outside the disc
    const Image plain = draw_theme_icon("black", false, std::nullopt, 1.0, p);
    EXPECT_TRUE(near(plain.pixel(14, 3), p.CARD));
    EXPECT_TRUE(near(plain.pixel(14, 14), p.MUTED, 12));
    // The backdrop is what lies behind the symbol.
    const Image backdrop(PixelMode::rgb, 28, 28, Color{1, 2, 3, 255});
    EXPECT_TRUE(near(draw_theme_icon("light", false, backdrop, 1.0, p).pixel(0, 0), "#010203", 0));
}

TEST(ThemeDrawing, ColoursMustBeHashAndSixDigits) {
    EXPECT_EQ(parse_hex_color("#FFb300"), (Color{255, 179, 0, 255}));
    EXPECT_ANY_THROW(parse_hex_color("ffb300"));
    EXPECT_ANY_THROW(parse_hex_color("#ffb30g"));
}

} // namespace
} // namespace vantrel
