#include "image/draw.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace vantrel {
namespace {

constexpr Color INK{255, 255, 255, 255};
constexpr Color EDGE{9, 9, 9, 255};
constexpr Color NONE{0, 0, 0, 0};

int count(const Image& image, Color color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixel(x, y) == color;
        }
    }
    return n;
}

TEST(DrawTest, RoundedRectangleOverTheWholeImageLeavesOnlyTheCornersOut) {
    Image image(PixelMode::rgba, 40, 20);
    draw_rounded_rectangle(image, {0, 0, 39, 19}, 8, ShapeStyle::filled(INK));
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{0, 0}, {39, 0}, {0, 19}, {39, 19}}) {
        EXPECT_EQ(image.pixel(x, y), NONE) << x << "," << y;
    }
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{20, 0}, {20, 19}, {0, 10}, {39, 10}}) {
        EXPECT_EQ(image.pixel(x, y), INK) << x << "," << y;
    }
    const double corners = (4 - std::numbers::pi) * 8 * 8; // the area the rounding cuts off
    EXPECT_NEAR(count(image, NONE), corners, 12);
    Image square(PixelMode::rgb, 5, 5);
    draw_rounded_rectangle(square, {1, 1, 3, 3}, 0, ShapeStyle::filled(INK));
    EXPECT_EQ(count(square, INK), 9) << "radius 0 is the box, both ends included";
}

TEST(DrawTest, OutlineWidthIsMeasuredInwardAndTheFillFillsTheRest) {
    // The theme pill: a half-circle-ended rectangle with a 4-pixel border.
    Image image(PixelMode::rgb, 80, 24);
    draw_rounded_rectangle(image, {0, 0, 79, 23}, 12, {INK, EDGE, 4});
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(image.pixel(40, y), EDGE) << y;
    }
    EXPECT_EQ(image.pixel(40, 4), INK);
    EXPECT_EQ(image.pixel(40, 19), INK);
    EXPECT_EQ(image.pixel(40, 20), EDGE);
    EXPECT_EQ(image.pixel(0, 0), (Color{0, 0, 0, 255}));
}

TEST(DrawTest, EllipseFillsItsBoxAndItsOutlineIsARing) {
    Image disc(PixelMode::rgba, 21, 21);
    draw_ellipse(disc, {0, 0, 20, 20}, ShapeStyle::filled(INK));
    EXPECT_EQ(disc.pixel(10, 0), INK);
    EXPECT_EQ(disc.pixel(0, 10), INK);
    EXPECT_EQ(disc.pixel(20, 10), INK);
    EXPECT_EQ(disc.pixel(0, 0), NONE);
    EXPECT_NEAR(count(disc, INK), std::numbers::pi * 10.5 * 10.5, 10);

    Image ring(PixelMode::rgba, 21, 21);
    draw_ellipse(ring, {0, 0, 20, 20}, ShapeStyle::outlined(INK, 3));
    EXPECT_EQ(ring.pixel(10, 2), INK);
    EXPECT_EQ(ring.pixel(10, 3), NONE);
    EXPECT_EQ(ring.pixel(10, 10), NONE);
    EXPECT_NEAR(count(ring, INK), std::numbers::pi * (10.5 * 10.5 - 7.5 * 7.5), 10);

    Image circle(PixelMode::rgb, 30, 30);
    fill_circle(circle, {12.5, 14.25}, 7.36, INK);
    EXPECT_NEAR(count(circle, INK), std::numbers::pi * 7.36 * 7.36, 8);
}

TEST(DrawTest, LinesHaveTheirWidthAndCurvedJointsRoundTheCorner) {
    Image flat(PixelMode::rgb, 20, 12);
    const std::vector<Point> across = {{2, 5}, {17, 5}};
    draw_line(flat, across, INK, 3);
    for (int y = 0; y < 12; ++y) {
        EXPECT_EQ(flat.pixel(10, y) == INK, y >= 4 && y <= 6) << y;
    }
    EXPECT_EQ(flat.pixel(1, 5), (Color{0, 0, 0, 255})) << "flat ends";
    EXPECT_EQ(flat.pixel(17, 5), INK);

    // (8, 32) lies outside both segments' bands but within the joint's disc at (10, 30).
    const std::vector<Point> bend = {{10, 10}, {10, 30}, {30, 30}};
    Image sharp(PixelMode::rgba, 40, 40);
    draw_line(sharp, bend, INK, 8);
    EXPECT_EQ(sharp.pixel(8, 32), NONE);
    Image curved(PixelMode::rgba, 40, 40);
    draw_line(curved, bend, INK, 8, Joint::curve);
    EXPECT_EQ(curved.pixel(8, 32), INK);
    EXPECT_EQ(curved.pixel(6, 34), NONE) << "the joint is round, not square";
    EXPECT_EQ(curved.pixel(12, 20), INK);
    EXPECT_EQ(curved.pixel(20, 28), INK);

    // A diagonal line of width 1 leaves no gaps.
    Image diagonal(PixelMode::rgb, 10, 10);
    const std::vector<Point> slope = {{0, 0}, {9, 9}};
    draw_line(diagonal, slope, INK, 1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(diagonal.pixel(i, i), INK) << i;
    }
}

TEST(DrawTest, ShapesPartlyOutsideTheImageAreClipped) {
    Image image(PixelMode::rgb, 8, 8);
    draw_ellipse(image, {-20, -20, 4, 4}, {INK, EDGE, 2});
    draw_rounded_rectangle(image, {5, 5, 30, 30}, 4, {INK, EDGE, 1});
    const std::vector<Point> far = {{-100, 3}, {100, 3}, {100, 300}};
    draw_line(image, far, INK, 2, Joint::curve);
    fill_circle(image, {-3, 9}, 5, INK);
    EXPECT_EQ(image.pixel(7, 3), INK);
    EXPECT_EQ(image.pixel(0, 0), EDGE);
    EXPECT_EQ(image.pixel(7, 7), INK);
}

} // namespace
} // namespace vantrel
