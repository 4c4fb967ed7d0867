// The collection view's paging and texts.
#include "ui/collection_layout.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(CollectionLayout, PagesOfThree) {
    const struct {
        int count, page;
        bool mode;
        CollectionLayout expected;
    } cases[] = {
        {0, 0, false, {false, 0, 1, 0, 0, false, false, false, false, false}},
        {0, 0, true, {true, 0, 1, 0, 0, false, true, false, false, false}},
        {3, 0, false, {true, 0, 1, 0, 3, true, false, false, false, false}},
        {4, 1, true, {true, 1, 2, 3, 4, true, false, true, true, false}},
        {4, 0, true, {true, 0, 2, 0, 3, true, false, true, false, true}},
        // A page that no longer exists is clamped to the last one.
        {3, 1, true, {true, 0, 1, 0, 3, true, false, false, false, false}},
        {7, 9, true, {true, 2, 3, 6, 7, true, false, true, true, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(collection_layout(c.count, c.page, c.mode), c.expected)
            << c.count << " " << c.page;
    }
    EXPECT_EQ(last_collection_page(4), 1);
    EXPECT_EQ(last_collection_page(3), 0);
    EXPECT_EQ(last_collection_page(0), 0);
}

TEST(CollectionLayout, TextsAndTimes) {
    EXPECT_EQ(fill_numbers(collection_texts::PAGER, 2, 2), "2 / 2");
    EXPECT_EQ(fill_numbers(collection_texts::COPIED, 12), "Screenshot 12 copied");
    // 2024-03-05 23:30:07 UTC shown at +02:00 is the next day.
    using namespace std::chrono;
    const LocalTimestamp at{sys_days(year(2024) / 3 / 5) + hours(23) + minutes(30) + seconds(7) +
                                milliseconds(900),
                            minutes(120)};
    EXPECT_EQ(capture_time_text(at), "2024-03-06\n01:30:07");
}

} // namespace
} // namespace vantrel
