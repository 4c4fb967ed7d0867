#include "capture/capture_rules.h"

#include "common/errors.h"
#include "common/numbers.h"
#include "image/convert.h"
#include "image/lookup.h"
#include "image/resample.h"

#include <algorithm>
#include <array>

namespace vantrel {
namespace {

// Leaves the bicubic stage at least this much shrinking, where it still has pixels to blend.
constexpr double FINAL_STAGE_SHRINK = 3.0;

constexpr LookupTable half_table() {
    LookupTable t{};
    for (int v = 0; v < 256; ++v) {
        t[v] = static_cast<std::uint8_t>(v / 2);
    }
    return t;
}

constexpr std::array<LookupTable, 3> DIM_TABLES = {half_table(), half_table(), half_table()};

int map_edge(int edge, int origin, double scale, int limit) {
    const auto mapped = round_half_even((static_cast<double>(edge) - origin) * scale);
    return static_cast<int>(std::clamp<std::int64_t>(mapped, 0, limit));
}

int block_factor(int from, int to) {
    return std::max(1, static_cast<int>(static_cast<double>(from) / to / FINAL_STAGE_SHRINK));
}

} // namespace

Image display_image(const Image& shot, Size bounds_size) {
    if (shot.size() == bounds_size) {
        return shot;
    }
    return resize(shot, bounds_size, Filter::bicubic);
}

Image dim_capture(const Image& image, PixelPool* pool) {
    return map_channels(to_rgb(image), DIM_TABLES, pool);
}

PixelBox crop_box(Size shot_size, const ScreenBounds& bounds, int left, int top, int right,
                  int bottom) {
    const double sx = bounds.width == 0 ? 1.0 : static_cast<double>(shot_size.width) / bounds.width;
    const double sy =
        bounds.height == 0 ? 1.0 : static_cast<double>(shot_size.height) / bounds.height;
    const PixelBox box{map_edge(left, bounds.x, sx, shot_size.width),
                       map_edge(top, bounds.y, sy, shot_size.height),
                       map_edge(right, bounds.x, sx, shot_size.width),
                       map_edge(bottom, bounds.y, sy, shot_size.height)};
    if (box.right - box.left < 1 || box.bottom - box.top < 1) {
        throw ValueError("that selection was off screen");
    }
    return box;
}

Size thumbnail_size(Size crop, Size limit) {
    if (crop.width < 1 || crop.height < 1) {
        throw ValueError("an empty crop has no preview");
    }
    const double scale = std::min({1.0, static_cast<double>(limit.width) / crop.width,
                                   static_cast<double>(limit.height) / crop.height});
    const auto side = [scale](int length) {
        return static_cast<int>(std::max<std::int64_t>(1, round_half_even(length * scale)));
    };
    return {side(crop.width), side(crop.height)};
}

Image make_thumbnail(const Image& crop, Size limit) {
    const Size size = thumbnail_size(crop.size(), limit);
    const int fx = block_factor(crop.width(), size.width);
    const int fy = block_factor(crop.height(), size.height);
    if (fx == 1 && fy == 1) {
        return resize(crop, size, Filter::bicubic);
    }
    // The blocks of the last column or row may be partial: the bicubic stage reads exactly
    // the reduced image's share of the crop, so the preview keeps the crop's geometry.
    const Image reduced = reduce(crop, fx, fy);
    const SourceRegion region{0, 0, static_cast<double>(crop.width()) / fx,
                              static_cast<double>(crop.height()) / fy};
    return resize(reduced, size, Filter::bicubic, region);
}

} // namespace vantrel
