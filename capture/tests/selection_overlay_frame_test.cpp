#include "capture/capture_rules.h"
#include "capture/selection_overlay_frame.h"
#include "capture/selection_overlay_pixels.h"
#include "common/errors.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace vantrel {
namespace {

TEST(SelectionRectTest, MovesIntoTheOverlayClampsAndSorts) {
    struct Case {
        ScreenBounds bounds;
        ScreenPoint origin, pointer;
        PixelBox rect;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1920, 1080}, {100, 100}, {300, 300}, {100, 100, 300, 300}},
        {{0, 0, 1920, 1080}, {300, 250}, {100, 100}, {100, 100, 300, 250}},     // dragged up-left
        {{-1920, 0, 3840, 1080}, {-10, 5}, {10, 15}, {1910, 5, 1930, 15}},      // across the seam
        {{0, 0, 1920, 1080}, {1900, 1000}, {2500, -40}, {1900, 0, 1920, 1000}}, // past the edges
        {{0, 0, 1920, 1080}, {50, 60}, {50, 90}, {50, 60, 50, 90}},             // zero width
    };
    for (const Case& c : cases) {
        EXPECT_EQ(selection_rect(c.bounds, c.origin, c.pointer), c.rect);
    }
}

TEST(LabelPositionTest, AboveTheSelectionElseBelowAndNeverPastTheEdges) {
    struct Case {
        PixelBox selection;
        LabelSpacing spacing;
        ScreenPoint at;
    };
    const Size overlay{1920, 1080};
    const LabelSpacing plain{24, 20, 110};
    const LabelSpacing scaled{36, 30, 165}; // 150%
    const std::vector<Case> cases = {
        {{100, 100, 300, 300}, plain, {100, 76}},
        {{100, 24, 300, 300}, plain, {100, 0}},       // just room above
        {{100, 23, 300, 300}, plain, {100, 303}},     // no room: 3 pixels below
        {{100, 0, 300, 1070}, plain, {100, 1060}},    // ... but never lower than height - 20
        {{1850, 500, 1920, 600}, plain, {1810, 476}}, // pulled in from the right edge
        {{100, 30, 300, 300}, scaled, {100, 303}},
        {{1800, 500, 1920, 600}, scaled, {1755, 464}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(label_position(c.selection, overlay, c.spacing), c.at);
    }
    // An overlay narrower than the margin keeps the label at the left edge.
    EXPECT_EQ(label_position({50, 100, 60, 110}, {80, 200}, plain), (ScreenPoint{0, 76}));
}

TEST(LayerTest, TheRingLiesJustOutsideTheSelection) {
    const PixelBox s{10, 20, 30, 40};
    EXPECT_EQ(layer_at(s, 10, 20), Layer::clear);
    EXPECT_EQ(layer_at(s, 29, 39), Layer::clear);
    EXPECT_EQ(layer_at(s, 9, 25), Layer::ring);  // left - 1
    EXPECT_EQ(layer_at(s, 30, 25), Layer::ring); // right
    EXPECT_EQ(layer_at(s, 15, 19), Layer::ring); // top - 1
    EXPECT_EQ(layer_at(s, 15, 40), Layer::ring); // bottom
    EXPECT_EQ(layer_at(s, 9, 19), Layer::ring);  // corner
    EXPECT_EQ(layer_at(s, 8, 25), Layer::shaded);
    EXPECT_EQ(layer_at(s, 15, 41), Layer::shaded);
    EXPECT_EQ(layer_at(std::nullopt, 15, 25), Layer::shaded);
}

// Draws the changes over a rendering of `before` and checks the result against `after`
// pixel by pixel, and that nothing was drawn twice or without need.
void expect_changes_turn(const std::optional<std::optional<PixelBox>>& before,
                         const std::optional<PixelBox>& after, Size size) {
    const std::vector<LayerBox> boxes = frame_changes(before, after, size);
    std::vector<int> drawn(static_cast<std::size_t>(size.width * size.height), 0);
    for (const LayerBox& b : boxes) {
        ASSERT_GE(b.box.left, 0);
        ASSERT_GE(b.box.top, 0);
        ASSERT_LE(b.box.right, size.width);
        ASSERT_LE(b.box.bottom, size.height);
        ASSERT_LT(b.box.left, b.box.right);
        ASSERT_LT(b.box.top, b.box.bottom);
        for (int y = b.box.top; y < b.box.bottom; ++y) {
            for (int x = b.box.left; x < b.box.right; ++x) {
                ASSERT_EQ(b.layer, layer_at(after, x, y)) << x << "," << y;
                ++drawn[static_cast<std::size_t>(y * size.width + x)];
            }
        }
    }
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const bool changes = !before || layer_at(*before, x, y) != layer_at(after, x, y);
            ASSERT_EQ(drawn[static_cast<std::size_t>(y * size.width + x)], changes ? 1 : 0)
                << "at " << x << "," << y;
        }
    }
}

TEST(FrameChangesTest, DrawExactlyThePixelsThatChangeOnce) {
    const Size size{40, 30};
    const std::vector<std::optional<PixelBox>> frames = {
        std::nullopt,
        PixelBox{10, 10, 20, 20},
        PixelBox{10, 10, 21, 21}, // grown by one pixel each way
        PixelBox{10, 10, 15, 25},
        PixelBox{25, 5, 35, 12}, // apart from the first
        PixelBox{0, 0, 40, 30},  // the whole overlay: its ring lies outside
        PixelBox{0, 0, 1, 1},
        PixelBox{39, 29, 40, 30},
        PixelBox{12, 12, 18, 18}, // inside the first
    };
    for (const auto& after : frames) {
        expect_changes_turn(std::nullopt, after, size); // the first frame draws everything
        for (const auto& before : frames) {
            SCOPED_TRACE(testing::Message()
                         << "before " << (before ? before->left : -1) << ","
                         << (before ? before->top : -1) << " after " << (after ? after->left : -1));
            expect_changes_turn(std::optional<std::optional<PixelBox>>(before), after, size);
        }
    }
}

TEST(FrameChangesTest, GrowingALargeSelectionTouchesOnlyItsBorder) {
    const std::vector<LayerBox> boxes =
        frame_changes(std::optional<PixelBox>(PixelBox{100, 100, 1800, 1000}),
                      PixelBox{100, 100, 1801, 1001}, {1920, 1080});
    long area = 0;
    for (const LayerBox& b : boxes) {
        area += static_cast<long>(b.box.right - b.box.left) * (b.box.bottom - b.box.top);
    }
    EXPECT_LT(area, 6000); // a few rows and columns, not the selection
    EXPECT_LE(boxes.size(), 8u);
}

TEST(OverlayPixelsTest, RgbAndRgbaBecomeBlueGreenRedRowsAsTheyAreAndHalved) {
    Image rgb(PixelMode::rgb, 3, 2, Color{200, 121, 61, 255});
    rgb.set_pixel(2, 1, Color{1, 2, 255, 255});
    std::vector<std::uint8_t> clear(2 * 16, 0xEE), shaded(2 * 16, 0xEE);
    write_layers(rgb, {clear.data(), shaded.data(), 16});
    EXPECT_EQ((std::vector<std::uint8_t>(clear.begin(), clear.begin() + 4)),
              (std::vector<std::uint8_t>{61, 121, 200, 0}));
    EXPECT_EQ((std::vector<std::uint8_t>(shaded.begin(), shaded.begin() + 4)),
              (std::vector<std::uint8_t>{30, 60, 100, 0}));
    EXPECT_EQ((std::vector<std::uint8_t>(shaded.begin() + 24, shaded.begin() + 28)),
              (std::vector<std::uint8_t>{127, 1, 0, 0}));
    EXPECT_EQ(clear[12], 0xEE) << "the row's padding is left alone";
    EXPECT_EQ(shaded[12], 0xEE);

    const Image rgba(PixelMode::rgba, 1, 1, Color{9, 8, 7, 6});
    std::vector<std::uint8_t> one(4, 0xEE), half(4, 0xEE);
    write_layers(rgba, {one.data(), half.data(), 4});
    EXPECT_EQ(one, (std::vector<std::uint8_t>{7, 8, 9, 0}));
    EXPECT_EQ(half, (std::vector<std::uint8_t>{3, 4, 4, 0}));
    EXPECT_THROW(write_layers(rgb, {clear.data(), shaded.data(), 11}), ValueError);
}

// The grab's own rows are the clear layer; their shaded layer, made on the worker, must be the
// one the RGB path gives, every channel value included, and keep the rows' padding apart.
TEST(OverlayPixelsTest, TheGrabsShadedRowsAreTheShadedLayerOfItsRgbImage) {
    const int width = 256, height = 3;
    const std::size_t stride = width * 4 + 8; // rows with padding, as a source may have
    std::vector<std::uint8_t> bgra(stride * height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &bgra[y * stride + static_cast<std::size_t>(x) * 4];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(255 - x);
            p[2] = static_cast<std::uint8_t>(x * 7 + y);
        }
    }
    const Image image = rgb_from_bgra(bgra.data(), width, height, stride);
    const BgraRows rows{nullptr, bgra.data(), {width, height}, stride};
    const std::size_t out = width * 4;
    std::vector<std::uint8_t> clear(out * height), shaded(out * height);
    write_layers(image, {clear.data(), shaded.data(), out});
    std::vector<std::uint8_t> from_rows(stride * height, 0xEE);
    write_shaded(rows, from_rows.data());
    for (int y = 0; y < height; ++y) {
        const auto row = from_rows.begin() + static_cast<std::ptrdiff_t>(y * stride);
        ASSERT_TRUE(std::equal(row, row + static_cast<std::ptrdiff_t>(out),
                               shaded.begin() + static_cast<std::ptrdiff_t>(y * out)))
            << "row " << y;
        EXPECT_EQ(row[static_cast<std::ptrdiff_t>(out)], 0xEE) << "the row's padding is left alone";
        ASSERT_TRUE(std::equal(clear.begin() + static_cast<std::ptrdiff_t>(y * out),
                               clear.begin() + static_cast<std::ptrdiff_t>((y + 1) * out),
                               bgra.begin() + static_cast<std::ptrdiff_t>(y * stride)))
            << "the rows are the clear layer, row " << y;
    }
    const Image dimmed = dim_capture(image); // the shading rule the layer must follow
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = &shaded[static_cast<std::size_t>(x) * 4];
        ASSERT_EQ((Color{p[2], p[1], p[0], 255}), dimmed.pixel(x, 0)) << "at " << x;
    }
    EXPECT_THROW(
        write_shaded(BgraRows{nullptr, bgra.data(), {width, height}, out - 4}, from_rows.data()),
        ValueError);
}

} // namespace
} // namespace vantrel
