#include "common/errors.h"
#include "selfcheck/check_failure.h"
#include "selfcheck/hold_time.h"
#include "selfcheck/paint_timings.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace vantrel {
namespace {

TEST(SelfCheckRules, RepaintSummaryTakesTheMiddlePairAndThe57thSmallestInAnyOrder) {
    std::vector<double> durations(60);
    std::iota(durations.begin(), durations.end(), 1.0); // 1 .. 60
    std::shuffle(durations.begin(), durations.end(), std::mt19937(7));
    const PaintTimings t = summarize_paint_timings(durations);
    EXPECT_DOUBLE_EQ(t.median_ms, 30.5);
    EXPECT_DOUBLE_EQ(t.p95_ms, 57.0);

    EXPECT_THROW(summarize_paint_timings(std::vector<double>(59, 1.0)), ValueError);
    EXPECT_THROW(summarize_paint_timings({}), ValueError);
}

TEST(SelfCheckRules, HoldIsMillisecondsRoundedHalfToEvenWithinTheTimersRange) {
    const struct {
        double seconds;
        int ms;
    } cases[] = {
        {15, 15000}, {2.5, 2500}, {0.0025, 2}, {0.0035, 4},
        {0.0004, 0}, {-3, 0},     {0, 0},      {1e12, std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hold_milliseconds(c.seconds), c.ms) << c.seconds;
    }
}

TEST(SelfCheckRules, FailureTextHasThePrefixAndEndsWithTheMessage) {
    struct Case {
        std::string step;
        std::string message;
        bool expectation;
    };
    for (const Case& c :
         std::vector<Case>{{"selection paint", "Selection pixels were shaded", true},
                           {"", "Clipboard pixels differ", true},
                           {"multi-screenshot captures", "", true},
                           {"page walk", "Could not open the clipboard", false}}) {
        SCOPED_TRACE(c.message);
        const std::string text =
            c.expectation ? describe_check_failure(c.step, SelfCheckFailure(c.message))
                          : describe_check_failure(c.step, std::runtime_error(c.message));
        EXPECT_TRUE(text.starts_with("Navigation/capture check: "));
        EXPECT_TRUE(text.ends_with("\n" + c.message));
        EXPECT_NE(text.find(c.step), std::string::npos);
        EXPECT_NE(text.find(c.expectation ? "expectation" : "raised"), std::string::npos);
    }
}

TEST(SelfCheckRules, ExpectThrowsItsFixedMessageOnlyWhenTheConditionFails) {
    EXPECT_NO_THROW(expect(true, "never"));
    try {
        expect(false, "Navigation replaced the window");
        FAIL() << "no failure";
    } catch (const SelfCheckFailure& failure) {
        EXPECT_STREQ(failure.what(), "Navigation replaced the window");
    }
}

} // namespace
} // namespace vantrel
