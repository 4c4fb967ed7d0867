#include "capture/grab_job.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "capture/bgra_pixels.h"
#include "common/errors.h"

namespace vantrel {
namespace {

constexpr Color SCREEN{200, 120, 60, 255};

// Rows that stand for the screen copy's own, of `size`.
BgraRows rows_of(Size size) {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(
        static_cast<std::size_t>(size.width) * size.height * 4, 0x11);
    return {bytes, bytes->data(), size, static_cast<std::size_t>(size.width) * 4};
}

GrabAllMonitors grab_of(Image image) {
    return [image] { return image; };
}

void expect_everywhere(const Image& image, Color color) {
    ASSERT_EQ(image.mode(), PixelMode::rgb);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(image.pixel(x, y), color) << "at " << x << "," << y;
        }
    }
}

TEST(GrabJobTest, AGrabOfTheBoundsSizeIsShownAsItIsWithItsOwnRows) {
    std::vector<std::string> steps;
    const Image screen(PixelMode::rgb, 6, 4, SCREEN);
    BgraRows rows;
    const BgraRows copied = rows_of({6, 4});
    const GrabOutcome outcome = run_grab_job(
        {42, 6, 4}, [&] { steps.push_back("flush"); },
        [&] {
            steps.push_back("grab");
            rows = copied;
            return screen;
        },
        &rows);
    ASSERT_TRUE(std::holds_alternative<GrabResult>(outcome));
    const auto& result = std::get<GrabResult>(outcome);
    EXPECT_EQ(steps, (std::vector<std::string>{"flush", "grab"}));
    EXPECT_EQ(result.generation, 42u);
    EXPECT_TRUE(result.shot.shares_pixels_with(screen));
    EXPECT_TRUE(result.display.shares_pixels_with(result.shot)); // no copy
    EXPECT_EQ(result.rows.pixels, copied.pixels);
    EXPECT_EQ(result.rows.size, (Size{6, 4}));
    expect_everywhere(result.shot, SCREEN);
    EXPECT_GE(result.elapsed_ms, 0.0);
}

// The rows hold the grab, not the resized image the overlay shows: they must not reach it.
TEST(GrabJobTest, AGrabInOtherUnitsIsResizedToTheBoundsWithoutItsRows) {
    BgraRows rows;
    const GrabOutcome outcome = run_grab_job(
        {1, 12, 8}, nullptr,
        [&] {
            rows = rows_of({9, 6});
            return Image(PixelMode::rgba, 9, 6, SCREEN);
        },
        &rows);
    ASSERT_TRUE(std::holds_alternative<GrabResult>(outcome));
    const auto& result = std::get<GrabResult>(outcome);
    EXPECT_EQ(result.shot.size(), (Size{9, 6}));
    EXPECT_EQ(result.display.size(), (Size{12, 8}));
    EXPECT_TRUE(result.rows.empty());
}

TEST(GrabJobTest, TheElapsedTimeCoversTheCompositorWait) {
    const GrabOutcome outcome = run_grab_job(
        {1, 2, 2}, [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); },
        grab_of(Image(PixelMode::rgb, 2, 2)));
    ASSERT_TRUE(std::holds_alternative<GrabResult>(outcome));
    EXPECT_GE(std::get<GrabResult>(outcome).elapsed_ms, 30.0);
}

TEST(GrabJobTest, EveryFailingStepBecomesAFailureWithItsText) {
    struct Case {
        const char* name;
        std::function<void()> flush;
        GrabAllMonitors grab;
        std::string error; // empty: any text
    };
    const std::vector<Case> cases = {
        {"grab", nullptr, []() -> Image { throw SystemError("Access is denied.", 5); },
         "Access is denied."},
        {"compositor", [] { throw std::runtime_error("no compositor"); },
         grab_of(Image(PixelMode::rgb, 2, 2)), "no compositor"},
        {"empty grab (resize)", nullptr, grab_of(Image()), ""},
        {"no grabber", nullptr, nullptr, ""},
        {"not an exception", nullptr, []() -> Image { throw 7; }, "unknown error"},
    };
    for (const Case& c : cases) {
        const GrabOutcome outcome = run_grab_job({9, 4, 4}, c.flush, c.grab);
        ASSERT_TRUE(std::holds_alternative<GrabFailure>(outcome)) << c.name;
        const auto& failure = std::get<GrabFailure>(outcome);
        EXPECT_EQ(failure.generation, 9u) << c.name;
        if (c.error.empty()) {
            EXPECT_FALSE(failure.error.empty()) << c.name;
        } else {
            EXPECT_EQ(failure.error, c.error) << c.name;
        }
    }
}

// Widths around the converter's four-pixel steps, rows with padding after them.
TEST(BgraPixelsTest, RowsOfAnyWidthBecomeRgb) {
    for (int width = 1; width <= 9; ++width) {
        const int height = 3;
        const std::size_t stride = static_cast<std::size_t>(width) * 4 + 8;
        std::vector<std::uint8_t> bgra(stride * height, 0xEE);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = &bgra[y * stride + static_cast<std::size_t>(x) * 4];
                p[0] = static_cast<std::uint8_t>(x * 20 + 1); // blue
                p[1] = static_cast<std::uint8_t>(y * 30 + 2); // green
                p[2] = static_cast<std::uint8_t>(x + y + 3);  // red
                p[3] = 0x55;
            }
        }
        const Image image = rgb_from_bgra(bgra.data(), width, height, stride);
        ASSERT_EQ(image.size(), (Size{width, height}));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Color expected{static_cast<std::uint8_t>(x + y + 3),
                                     static_cast<std::uint8_t>(y * 30 + 2),
                                     static_cast<std::uint8_t>(x * 20 + 1), 255};
                ASSERT_EQ(image.pixel(x, y), expected) << width << " wide, at " << x << "," << y;
            }
        }
    }
}

TEST(BgraPixelsTest, RowsShorterThanTheWidthAreRefused) {
    const std::vector<std::uint8_t> bgra(64, 0);
    EXPECT_THROW(rgb_from_bgra(bgra.data(), 4, 2, 12), ValueError);
}

} // namespace
} // namespace vantrel
