#include "capture/copy_job.h"

#include "capture/local_time.h"
#include "common/errors.h"

#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// Every pixel tells where it is, so a crop shows which part of the grab it came from.
Image position_grab(int width, int height) {
    Image image(PixelMode::rgb, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.set_pixel(x, y,
                            Color{static_cast<std::uint8_t>(x % 251),
                                  static_cast<std::uint8_t>(y % 251),
                                  static_cast<std::uint8_t>((x / 251) * 16 + y / 251)});
        }
    }
    return image;
}

Color position_colour(int x, int y) {
    return Color{static_cast<std::uint8_t>(x % 251), static_cast<std::uint8_t>(y % 251),
                 static_cast<std::uint8_t>((x / 251) * 16 + y / 251)};
}

const LocalTimestamp WHEN{std::chrono::system_clock::time_point(100000h), 90min};

TEST(CopyJobTest, CutsPreviewsAndWritesAsTheInputsSay) {
    struct Case {
        const char* name;
        Image shot;
        ScreenBounds bounds;
        PixelBox selection; // screen edges
        std::optional<std::uint64_t> generation;
        bool shutting_down;
        const char* write_error;
        // Expected:
        std::optional<Size> crop;
        Color crop_origin; // the crop's pixel (0, 0)
        std::optional<Size> thumbnail;
        int writes;
        std::optional<std::string> error;
    };
    const Color plain{200, 120, 60, 255};
    const std::vector<Case> cases = {
        {"plain grab, plain mode",
         Image(PixelMode::rgb, 320, 200, plain),
         {0, 0, 320, 200},
         {40, 40, 160, 120},
         std::nullopt,
         false,
         nullptr,
         Size{120, 80},
         plain,
         std::nullopt,
         1,
         std::nullopt},
        // 16.5 rounds down to 16 and 31.5 up to 32.
        {"grab in other units",
         position_grab(2880, 1620),
         {0, 0, 1920, 1080},
         {11, 11, 21, 21},
         std::nullopt,
         false,
         nullptr,
         Size{16, 16},
         position_colour(16, 16),
         std::nullopt,
         1,
         std::nullopt},
        {"monitor left of the primary",
         position_grab(600, 100),
         {-300, 0, 600, 100},
         {-10, 5, 10, 15},
         std::nullopt,
         false,
         nullptr,
         Size{20, 10},
         position_colour(290, 5),
         std::nullopt,
         1,
         std::nullopt},
        {"multi-screenshot mode",
         position_grab(400, 300),
         {0, 0, 400, 300},
         {50, 60, 350, 260},
         7u,
         false,
         nullptr,
         Size{300, 200},
         position_colour(50, 60),
         Size{129, 86},
         1,
         std::nullopt},
        {"shutting down skips the write",
         Image(PixelMode::rgb, 50, 50, plain),
         {0, 0, 50, 50},
         {10, 10, 20, 20},
         3u,
         true,
         nullptr,
         Size{10, 10},
         plain,
         Size{10, 10},
         0,
         std::nullopt},
        {"write fails, the crop and preview stay",
         Image(PixelMode::rgb, 50, 50, plain),
         {0, 0, 50, 50},
         {10, 10, 20, 30},
         3u,
         false,
         "Could not open the clipboard.",
         Size{10, 20},
         plain,
         Size{10, 20},
         1,
         "Could not open the clipboard."},
        {"selection off screen",
         Image(PixelMode::rgb, 50, 50, plain),
         {0, 0, 50, 50},
         {60, 10, 90, 40},
         3u,
         false,
         nullptr,
         std::nullopt,
         Color{},
         std::nullopt,
         0,
         "that selection was off screen"},
        {"an RGBA grab gives an RGB crop",
         Image(PixelMode::rgba, 50, 50, Color{1, 2, 3, 4}),
         {0, 0, 50, 50},
         {0, 0, 5, 5},
         std::nullopt,
         false,
         nullptr,
         Size{5, 5},
         Color{1, 2, 3, 255},
         std::nullopt,
         1,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Image> written;
        const CopyRequest request{c.shot,
                                  c.bounds,
                                  c.selection.left,
                                  c.selection.top,
                                  c.selection.right,
                                  c.selection.bottom,
                                  WHEN,
                                  c.generation,
                                  {144, 86}};
        int shutdown_checks = 0;
        const CopyResult result = run_copy_job(
            request,
            [&] {
                ++shutdown_checks;
                return c.shutting_down;
            },
            [&](const Image& crop) {
                written.push_back(crop);
                if (c.write_error) {
                    throw SystemError(c.write_error);
                }
            });

        EXPECT_EQ(result.error, c.error);
        ASSERT_EQ(result.crop.has_value(), c.crop.has_value());
        if (c.crop) {
            EXPECT_EQ(result.crop->mode(), PixelMode::rgb);
            EXPECT_EQ(result.crop->size(), *c.crop);
            EXPECT_EQ(result.crop->pixel(0, 0), c.crop_origin);
        }
        ASSERT_EQ(result.thumbnail.has_value(), c.thumbnail.has_value());
        if (c.thumbnail) {
            EXPECT_EQ(result.thumbnail->size(), *c.thumbnail);
        }
        ASSERT_EQ(static_cast<int>(written.size()), c.writes);
        if (c.writes) {
            EXPECT_TRUE(written[0].shares_pixels_with(*result.crop)) << "the crop itself";
        }
        EXPECT_EQ(result.captured_at, WHEN);
        EXPECT_EQ(result.session_generation, c.generation);
        EXPECT_GE(result.elapsed_ms, 0.0);
    }
}

TEST(CopyJobTest, TheCropHoldsExactlyTheSelectedPixels) {
    const Image shot = position_grab(600, 400);
    const CopyResult result =
        run_copy_job({shot, {-100, -50, 600, 400}, 0, 0, 300, 250, WHEN, std::nullopt, {144, 86}},
                     nullptr, [](const Image&) {});
    ASSERT_TRUE(result.crop);
    ASSERT_EQ(result.crop->size(), (Size{300, 250}));
    for (int y = 0; y < 250; ++y) {
        for (int x = 0; x < 300; ++x) {
            ASSERT_EQ(result.crop->pixel(x, y), position_colour(100 + x, 50 + y))
                << "at " << x << "," << y;
        }
    }
}

TEST(LocalTimeTest, NowCarriesTheLocalOffset) {
    const LocalTimestamp now = local_time_now();
    EXPECT_LT(std::chrono::abs(now.utc - std::chrono::system_clock::now()), 5s);
    EXPECT_LE(std::chrono::abs(now.utc_offset), 14h);
    // The offset agrees with the C library's reading of the local wall clock.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now.utc);
    std::tm local{};
    std::tm utc{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
    gmtime_s(&utc, &seconds);
#else
    localtime_r(&seconds, &local);
    gmtime_r(&seconds, &utc);
#endif
    utc.tm_isdst = local.tm_isdst;
    const auto c_offset = std::chrono::seconds(
        static_cast<long long>(std::difftime(std::mktime(&local), std::mktime(&utc))));
    EXPECT_EQ(now.utc_offset, std::chrono::duration_cast<std::chrono::minutes>(c_offset));
}

} // namespace
} // namespace vantrel
