#include "common/numbers.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const struct {
        double value;
        std::int64_t expected;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2},       {3.5, 4},         {-0.5, 0}, {-1.5, -2},
                 {2.4, 2}, {2.6, 3}, {2500.0, 2500}, {14999.5, 15000}, {0.0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(round_half_even(c.value), c.expected) << c.value;
    }
}

} // namespace
} // namespace vantrel
