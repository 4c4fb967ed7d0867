#include "collection/capture_session.h"
#include "common/errors.h"

#include <gtest/gtest.h>
#include <vector>

namespace vantrel {
namespace {

const LocalTimestamp WHEN{std::chrono::system_clock::time_point(std::chrono::hours(500000)),
                          std::chrono::minutes(120)};

Image rgb(int width, int height) {
    return Image(PixelMode::rgb, width, height);
}

CaptureRecord add(CaptureSession& session, int width = 120, int height = 80) {
    return session.add(rgb(width, height), rgb(width, height), WHEN, session.generation());
}

std::vector<int> numbers(const CaptureSession& session) {
    std::vector<int> out;
    for (const CaptureRecord& r : session.items()) {
        out.push_back(r->number);
    }
    return out;
}

TEST(CaptureSessionTest, StartsEmptyWithTheDefaultBudget) {
    const CaptureSession session;
    EXPECT_FALSE(session.enabled());
    EXPECT_EQ(session.generation(), 0u);
    EXPECT_TRUE(session.items().empty());
    EXPECT_EQ(session.next_number(), 1);
    EXPECT_EQ(session.memory_limit(), 268435456);
}

TEST(CaptureSessionTest, AddKeepsTheRecordAndItsCharge) {
    CaptureSession session;
    session.set_enabled(true);
    const Image image = rgb(120, 80);
    const CaptureRecord record = session.add(image, rgb(120, 80), WHEN, session.generation());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->number, 1);
    EXPECT_EQ(record->captured_at, WHEN);
    EXPECT_EQ(record->memory_bytes, 76800);
    EXPECT_TRUE(record->image.shares_pixels_with(image));
    EXPECT_EQ(session.memory_bytes(), 76800);
    EXPECT_EQ(session.items().back(), record);
}

TEST(CaptureSessionTest, StaleOrSwitchedOffAddsCollectNothingAndUseNoNumber) {
    CaptureSession session;
    EXPECT_EQ(add(session), nullptr) << "mode off";
    session.set_enabled(true);
    const std::uint64_t before_toggle = session.generation();
    session.set_enabled(false);
    session.set_enabled(true);
    EXPECT_EQ(session.add(rgb(2, 2), rgb(2, 2), WHEN, before_toggle), nullptr);
    const std::uint64_t before_clear = session.generation();
    session.clear();
    EXPECT_EQ(session.add(rgb(2, 2), rgb(2, 2), WHEN, before_clear), nullptr);
    const std::uint64_t current = session.generation();
    session.set_enabled(true);
    EXPECT_EQ(session.generation(), current + 1) << "an unchanged value still advances it";
    EXPECT_EQ(add(session)->number, 1);
    EXPECT_EQ(session.memory_bytes(), 76800);
}

TEST(CaptureSessionTest, NumbersRiseAndAreNeverReused) {
    CaptureSession session;
    session.set_enabled(true);
    for (int i = 0; i < 4; ++i) {
        add(session);
    }
    EXPECT_EQ(numbers(session), (std::vector<int>{1, 2, 3, 4}));
    const std::uint64_t generation = session.generation();
    EXPECT_EQ(session.remove(2)->number, 2);
    EXPECT_EQ(session.generation(), generation) << "remove keeps the generation";
    EXPECT_EQ(session.remove(2), nullptr);
    EXPECT_EQ(session.remove(99), nullptr);
    EXPECT_EQ(numbers(session), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(session.memory_bytes(), 3 * 76800);
    EXPECT_EQ(add(session)->number, 5);
    session.clear();
    EXPECT_TRUE(session.items().empty());
    EXPECT_EQ(session.memory_bytes(), 0);
    EXPECT_TRUE(session.enabled());
    EXPECT_EQ(add(session)->number, 6);
}

TEST(CaptureSessionTest, ThirtyTwoFullScreenCropsFitTheDefaultBudget) {
    CaptureSession session;
    session.set_enabled(true);
    const Image crop = rgb(1920, 1080);
    const Image thumbnail = rgb(144, 81);
    EXPECT_EQ(capture_charge(crop.size(), thumbnail.size()), 8341056);
    for (int i = 0; i < 32; ++i) {
        ASSERT_NE(session.add(crop, thumbnail, WHEN, session.generation()), nullptr) << i;
    }
    try {
        session.add(crop, thumbnail, WHEN, session.generation());
        FAIL() << "the 33rd was kept";
    } catch (const CollectionFull& e) {
        EXPECT_STREQ(e.what(), "The screenshot collection is full. Remove screenshots or clear "
                               "it to keep more.");
    }
    EXPECT_EQ(session.items().size(), 32u);
    EXPECT_EQ(session.memory_bytes(), 32 * 8341056);
    EXPECT_EQ(session.next_number(), 33) << "a refused add uses no number";
}

TEST(CaptureSessionTest, TheExactLimitIsAcceptedAndOneByteMoreIsNot) {
    // Charges are multiples of 4, so the limit is set one byte below a charge to test "more".
    for (const auto& [limit, kept] :
         std::vector<std::pair<std::int64_t, bool>>{{76800 + 32, true}, {76800 + 31, false}}) {
        CaptureSession session(limit);
        session.set_enabled(true);
        ASSERT_NE(add(session), nullptr);
        if (kept) {
            EXPECT_NE(add(session, 2, 2), nullptr) << "32 bytes fill it exactly";
            EXPECT_EQ(session.memory_bytes(), limit);
        } else {
            EXPECT_THROW(add(session, 2, 2), CollectionFull);
            EXPECT_EQ(session.memory_bytes(), 76800);
            EXPECT_EQ(session.next_number(), 2);
        }
    }
}

} // namespace
} // namespace vantrel
