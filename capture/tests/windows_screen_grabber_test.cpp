#include "capture/windows_screen_grabber.h"

#include <windows.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "capture/windows_dpi.h"
#include "common/errors.h"
#include "tests/support/wait_until.h"
#include "tests/support/windows_test_window.h"

namespace vantrel {
namespace {

constexpr Color GREEN{10, 200, 30, 255};

using testing::ColourWindow;

void pump_messages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The screen shows a window some time after it is created: grab until `done` holds.
template <class Done> Image grab_until(const ScreenBounds& rect, Done done) {
    Image image;
    testing::wait_until(
        [&] {
            pump_messages();
            image = grab_screen(rect);
            return done(image);
        },
        testing::PATIENCE, {}, std::chrono::milliseconds(50));
    return image;
}

class ScreenGrabberTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { enable_dpi_awareness(); }

    // The window's top-left corner in the virtual screen's pixels.
    static constexpr RECT WINDOW{300, 200, 460, 320};
    ScreenBounds screen = virtual_screen();
    int left = WINDOW.left - screen.x;
    int top = WINDOW.top - screen.y;
    int right = WINDOW.right - screen.x; // exclusive
    int bottom = WINDOW.bottom - screen.y;
};

TEST_F(ScreenGrabberTest, DpiAwarenessHoldsAndTheVirtualScreenEnclosesEveryMonitor) {
    enable_dpi_awareness(); // a second call fails quietly
    EXPECT_NE(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()),
              DPI_AWARENESS_UNAWARE);
    RECT all{};
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT r, LPARAM out) -> BOOL {
            UnionRect(reinterpret_cast<RECT*>(out), reinterpret_cast<RECT*>(out), r);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    EXPECT_EQ(screen,
              (ScreenBounds{all.left, all.top, all.right - all.left, all.bottom - all.top}));
    EXPECT_GT(screen.width, 0);
    EXPECT_GT(screen.height, 0);
}

TEST_F(ScreenGrabberTest, AWindowOfAKnownColourAppearsAtItsPlaceInTheWholeGrab) {
    ColourWindow window(WINDOW, GREEN);
    const Image shot = grab_until(screen, [&](const Image& image) {
        return image.pixel(left, top) == GREEN && image.pixel(right - 1, bottom - 1) == GREEN;
    });
    ASSERT_EQ(shot.mode(), PixelMode::rgb);
    ASSERT_EQ(shot.size(), (Size{screen.width, screen.height}));
    // Every corner inside, and the pixel just outside each edge.
    EXPECT_EQ(shot.pixel(left, top), GREEN);
    EXPECT_EQ(shot.pixel(right - 1, top), GREEN);
    EXPECT_EQ(shot.pixel(left, bottom - 1), GREEN);
    EXPECT_EQ(shot.pixel(right - 1, bottom - 1), GREEN);
    EXPECT_EQ(shot.pixel((left + right) / 2, (top + bottom) / 2), GREEN);
    EXPECT_NE(shot.pixel(left - 1, top), GREEN);
    EXPECT_NE(shot.pixel(left, top - 1), GREEN);
    EXPECT_NE(shot.pixel(right, bottom - 1), GREEN);
    EXPECT_NE(shot.pixel(right - 1, bottom), GREEN);
}

TEST_F(ScreenGrabberTest, ARectangleOfTheScreenStartsAtItsTopLeft) {
    ColourWindow window(WINDOW, GREEN);
    const ScreenBounds rect{WINDOW.left - 5, WINDOW.top - 7, 20, 30};
    const Image part =
        grab_until(rect, [](const Image& image) { return image.pixel(5, 7) == GREEN; });
    ASSERT_EQ(part.size(), (Size{20, 30}));
    EXPECT_EQ(part.pixel(5, 7), GREEN);
    EXPECT_EQ(part.pixel(19, 29), GREEN);
    EXPECT_NE(part.pixel(4, 7), GREEN);
    EXPECT_NE(part.pixel(5, 6), GREEN);
    EXPECT_THROW(grab_screen({0, 0, 0, 10}), ValueError);
}

// A strip of the screen's whole width, taller than one copy of the grabber takes at a time:
// windows of six colours stacked over it, none of their edges on a round row, and the strip
// ending part way into the last one. Every row comes back at its place.
TEST_F(ScreenGrabberTest, EveryRowOfAWideGrabComesBackAtItsPlace) {
    constexpr std::array<Color, 6> COLOURS{Color{250, 20, 20, 255},  Color{20, 250, 20, 255},
                                           Color{20, 20, 250, 255},  Color{250, 250, 20, 255},
                                           Color{20, 250, 250, 255}, Color{250, 20, 250, 255}};
    constexpr int ROWS = 47; // each window's height
    std::vector<std::unique_ptr<ColourWindow>> windows;
    for (std::size_t i = 0; i < COLOURS.size(); ++i) {
        const LONG y = WINDOW.top + static_cast<LONG>(i) * ROWS;
        windows.push_back(std::make_unique<ColourWindow>(
            RECT{WINDOW.left, y, WINDOW.right, y + ROWS}, COLOURS[i]));
    }
    const int height = static_cast<int>(COLOURS.size()) * ROWS - 13;
    const ScreenBounds strip{screen.x, WINDOW.top - 3, screen.width, height + 3};
    const int x = (WINDOW.left + WINDOW.right) / 2 - screen.x;
    const Image shot = grab_until(strip, [&](const Image& image) {
        return image.pixel(x, 3) == COLOURS.front() &&
               image.pixel(x, strip.height - 1) == COLOURS.back();
    });
    ASSERT_EQ(shot.size(), (Size{strip.width, strip.height}));
    for (int y = 0; y < strip.height; ++y) {
        if (y < 3) {
            EXPECT_NE(shot.pixel(x, y), COLOURS.front()) << "row " << y;
        } else {
            EXPECT_EQ(shot.pixel(x, y), COLOURS[static_cast<std::size_t>((y - 3) / ROWS)])
                << "row " << y;
        }
    }
    EXPECT_NE(shot.pixel(WINDOW.left - 1 - screen.x, 3), COLOURS.front());
    EXPECT_EQ(shot.pixel(WINDOW.right - 1 - screen.x, strip.height - 1), COLOURS.back());
}

// Windows gets the grab in one copy, as every CAPTUREBLT copy makes the cursor blink; Wine
// gets bands of at most 512 KiB, as its X11 driver keeps buffers of each copy's size. This
// process runs under Wine, and the grab must know it.
TEST(ScreenGrabRule, WindowsCopiesInOneBlockAndWineInBands) {
    EXPECT_TRUE(running_under_wine());
    const struct {
        int width, height;
    } screens[] = {{1920, 1080}, {5760, 1080}, {11520, 2160}, {640, 480}, {1, 1}, {300000, 2}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        EXPECT_EQ(rows_per_copy(screen.width, screen.height, false), screen.height);
        const int band = rows_per_copy(screen.width, screen.height, true);
        EXPECT_GE(band, 1);
        EXPECT_LE(band, screen.height);
        if (band > 1) {
            EXPECT_LE(static_cast<std::size_t>(band) * screen.width * 4, 512u << 10);
        }
    }
    EXPECT_LT(rows_per_copy(1920, 1080, true), 1080);
    EXPECT_LT(rows_per_copy(11520, 2160, true), 2160);
}

TEST_F(ScreenGrabberTest, TheGrabJobKeepsTheRealGrabsRowsAndFollowsAReplacedEntry) {
    ColourWindow window(WINDOW, GREEN);
    grab_until(screen, [&](const Image& image) { return image.pixel(left, top) == GREEN; });
    ScreenGrabber grabber;
    const GrabRequest request{5, screen.width, screen.height};

    GrabOutcome outcome = grabber.run_job(request);
    ASSERT_TRUE(std::holds_alternative<GrabResult>(outcome))
        << std::get<GrabFailure>(outcome).error;
    const auto& real = std::get<GrabResult>(outcome);
    EXPECT_EQ(real.generation, 5u);
    EXPECT_TRUE(real.display.shares_pixels_with(real.shot));
    EXPECT_EQ(real.shot.pixel(left, top), GREEN);
    ASSERT_EQ(real.rows.size, real.shot.size());
    const std::size_t at = top * real.rows.stride + left * 4;
    const std::uint8_t* pixel = real.rows.pixels + at;
    EXPECT_EQ((Color{pixel[2], pixel[1], pixel[0], 255}), GREEN);
    ASSERT_NE(real.rows.shaded, nullptr) << "the worker shades the rows for the overlay";
    const std::uint8_t* shaded = real.rows.shaded + at;
    const Color half{GREEN.r / 2, GREEN.g / 2, GREEN.b / 2, 255};
    EXPECT_EQ((Color{shaded[2], shaded[1], shaded[0], 255}), half);
    {
        // While the rows are held, the next grab copies elsewhere and leaves them as they are.
        ColourWindow red(WINDOW, Color{200, 20, 20, 255});
        grab_until(screen, [&](const Image& image) { return image.pixel(left, top) != GREEN; });
        const GrabOutcome next = grabber.run_job(request);
        ASSERT_TRUE(std::holds_alternative<GrabResult>(next));
        EXPECT_NE(std::get<GrabResult>(next).rows.pixels, real.rows.pixels);
        EXPECT_NE(std::get<GrabResult>(next).rows.shaded, real.rows.shaded);
        EXPECT_EQ((Color{pixel[2], pixel[1], pixel[0], 255}), GREEN);
        EXPECT_EQ((Color{shaded[2], shaded[1], shaded[0], 255}), half);
    }
    grab_until(screen, [&](const Image& image) { return image.pixel(left, top) == GREEN; });

    grabber.set_grab_all([] { return Image(PixelMode::rgb, 4, 4, Color{200, 120, 60, 255}); });
    outcome = grabber.run_job(request);
    ASSERT_TRUE(std::holds_alternative<GrabResult>(outcome));
    const auto& prepared = std::get<GrabResult>(outcome);
    EXPECT_EQ(prepared.shot.size(), (Size{4, 4}));
    EXPECT_EQ(prepared.display.size(), (Size{screen.width, screen.height}));
    EXPECT_TRUE(prepared.rows.empty()) << "a prepared image has no screen rows";

    grabber.set_grab_all([]() -> Image { throw SystemError("the screen is locked"); });
    outcome = grabber.run_job(request);
    ASSERT_TRUE(std::holds_alternative<GrabFailure>(outcome));
    EXPECT_EQ(std::get<GrabFailure>(outcome).error, "the screen is locked");

    grabber.set_grab_all({});
    EXPECT_EQ(grabber.grab_all().pixel(left, top), GREEN);
}

// With a monitor left of the primary (the session that scripts set up for it gives the
// expected bounds in VANTREL_EXPECT_SCREEN, "x,y,width,height"), the virtual screen starts at
// a negative x and the grab's pixel (0, 0) is that corner, not the primary's.
TEST_F(ScreenGrabberTest, AMonitorLeftOfThePrimaryComesFirstInTheGrab) {
    const char* expected = std::getenv("VANTREL_EXPECT_SCREEN");
    if (!expected) {
        if (screen.x >= 0) {
            GTEST_SKIP() << "no monitor left of the primary in this session";
        }
    } else {
        ScreenBounds wanted{};
        ASSERT_EQ(std::sscanf(expected, "%d,%d,%d,%d", &wanted.x, &wanted.y, &wanted.width,
                              &wanted.height),
                  4)
            << expected;
        ASSERT_EQ(screen, wanted) << "virtual screen " << screen.x << "," << screen.y << ","
                                  << screen.width << "," << screen.height << ", expected "
                                  << expected;
    }
    ASSERT_LT(screen.x, 0);
    ASSERT_GE(GetSystemMetrics(SM_CMONITORS), 2);
    // One window on the left monitor, one on the primary.
    constexpr Color BLUE{20, 40, 220, 255};
    const RECT on_left{screen.x + 100, 150, screen.x + 180, 230};
    ColourWindow left_window(on_left, BLUE);
    ColourWindow primary_window(WINDOW, GREEN);
    const int left_x = on_left.left - screen.x; // 100: from the virtual screen's corner
    ScreenGrabber grabber;
    grab_until(screen, [&](const Image& image) {
        return image.pixel(left_x, 150) == BLUE && image.pixel(left, top) == GREEN;
    });
    const Image shot = grabber.grab_all();
    ASSERT_EQ(shot.size(), (Size{screen.width, screen.height}));
    EXPECT_EQ(shot.pixel(left_x, 150), BLUE);
    EXPECT_EQ(shot.pixel(left_x + 79, 229), BLUE);
    EXPECT_NE(shot.pixel(left_x - 1, 150), BLUE);
    EXPECT_EQ(shot.pixel(left, top), GREEN);
    EXPECT_EQ(shot.pixel(right - 1, bottom - 1), GREEN);
    // A rectangle at negative screen coordinates starts there too.
    const Image part = grab_screen({on_left.left - 3, 148, 10, 10});
    EXPECT_NE(part.pixel(2, 2), BLUE);
    EXPECT_EQ(part.pixel(3, 2), BLUE);
}

} // namespace
} // namespace vantrel
