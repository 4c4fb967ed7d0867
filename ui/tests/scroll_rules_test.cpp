// The scrolling body's rules: wheel units, what fits never moves, where focus reveals.
#include "ui/scroll_rules.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(ScrollRules, WheelDeltaBecomesUnits) {
    const struct {
        int delta, units;
    } cases[] = {{0, 0},    {120, -1}, {60, -1},  {1, -1},   {-60, 1},
                 {-360, 3}, {240, -2}, {-239, 1}, {-240, 2}, {1200, -10}};
    for (const auto& c : cases) {
        EXPECT_EQ(wheel_units(c.delta), c.units) << c.delta;
    }
}

TEST(ScrollRules, WheelScrollsOnlyTallContentAndNeverText) {
    using K = WheelAction::Kind;
    EXPECT_EQ(wheel_action(false, 60, 900, 500), (WheelAction{K::scroll, -1}));
    EXPECT_EQ(wheel_action(false, -360, 900, 500), (WheelAction{K::scroll, 3}));
    // Fitting content, or an empty delta: back to the top, whatever arrives.
    EXPECT_EQ(wheel_action(false, -360, 500, 500), (WheelAction{K::to_top, 0}));
    EXPECT_EQ(wheel_action(false, 0, 900, 500), (WheelAction{K::to_top, 0}));
    EXPECT_EQ(wheel_action(true, -360, 900, 500), (WheelAction{K::nothing, 0}));
}

TEST(ScrollRules, RegionNeverShorterThanTheViewport) {
    EXPECT_EQ(body_layout(500, 300, 600), (BodyLayout{500, 600, true}));
    EXPECT_EQ(body_layout(500, 900, 600), (BodyLayout{500, 900, false}));
    EXPECT_EQ(body_layout(0, 600, 600), (BodyLayout{1, 600, true}));
    EXPECT_FALSE(scrollbar_needed(0.0, 1.0));
    EXPECT_TRUE(scrollbar_needed(0.0, 0.7));
    EXPECT_TRUE(scrollbar_needed(0.3, 1.0));
}

TEST(ScrollRules, OnlyDescendantsOfTheBodyCount) {
    EXPECT_TRUE(inside_body(".s.w3.w5.w9", ".s.w3.w5"));
    EXPECT_FALSE(inside_body(".s.w3.w5", ".s.w3.w5"));
    EXPECT_FALSE(inside_body(".s.w3.w55", ".s.w3.w5")); // a sibling whose name starts alike
    EXPECT_FALSE(inside_body(".s", ".s.w3.w5"));
}

TEST(ScrollRules, FocusRevealsWithAMarginOrStays) {
    // Body 1000 high, viewport 400 showing 200..600, margin 8.
    EXPECT_EQ(reveal_fraction(700, 740, 200, 400, 1000, 8), (740 - 400 + 8) / 1000.0);
    EXPECT_EQ(reveal_fraction(100, 130, 200, 400, 1000, 8), (100 - 8) / 1000.0);
    EXPECT_EQ(reveal_fraction(4, 30, 200, 400, 1000, 8), 0.0); // never above the top
    EXPECT_EQ(reveal_fraction(300, 340, 200, 400, 1000, 8), std::nullopt);
    EXPECT_EQ(reveal_fraction(-5, 10, 0, 400, 0, 8), 0.0);
}

} // namespace
} // namespace vantrel
