#include "image/compose.h"

#include "common/errors.h"
#include "image/convert.h"

#include <algorithm>
#include <cstring>

namespace vantrel {
namespace {

// The part of a w x h source placed at (x, y) that lands inside the target.
struct Overlap {
    int source_x, source_y, target_x, target_y, width, height;
    bool empty() const { return width <= 0 || height <= 0; }
};

Overlap overlap(Size target, Size source, int x, int y) {
    const int left = std::max(0, x);
    const int top = std::max(0, y);
    const int right = std::min(target.width, x + source.width);
    const int bottom = std::min(target.height, y + source.height);
    return {left - x, top - y, left, top, right - left, bottom - top};
}

template <typename RowFn>
void for_each_overlap_row(Image& target, const Image& source, int x, int y, RowFn&& row_fn) {
    const Overlap o = overlap(target.size(), source.size(), x, y);
    if (o.empty()) {
        return;
    }
    const auto c = static_cast<std::size_t>(target.channels());
    std::uint8_t* base = target.mutable_data();
    for (int r = 0; r < o.height; ++r) {
        std::uint8_t* d = base + static_cast<std::size_t>(o.target_y + r) * target.stride() +
                          static_cast<std::size_t>(o.target_x) * c;
        const std::uint8_t* s =
            source.row(o.source_y + r) + static_cast<std::size_t>(o.source_x) * c;
        row_fn(d, s, o.source_y + r, o.source_x, static_cast<std::size_t>(o.width) * c);
    }
}

} // namespace

Image crop(const Image& image, PixelBox box) {
    if (box.right < box.left || box.bottom < box.top) {
        throw ValueError("crop box has negative size");
    }
    Image result(image.mode(), box.right - box.left, box.bottom - box.top);
    paste(result, image, -box.left, -box.top);
    return result;
}

void paste(Image& target, const Image& source, int x, int y) {
    const Image converted = to_mode(source, target.mode());
    for_each_overlap_row(target, converted, x, y,
                         [](std::uint8_t* d, const std::uint8_t* s, int, int, std::size_t bytes) {
                             std::memcpy(d, s, bytes);
                         });
}

void paste(Image& target, const Image& source, int x, int y, const Image& mask) {
    if (mask.mode() != PixelMode::rgba || mask.size() != source.size()) {
        throw ValueError("a paste mask must be an RGBA image of the pasted image's size");
    }
    const Image converted = to_mode(source, target.mode());
    const int c = target.channels();
    for_each_overlap_row(
        target, converted, x, y,
        [&](std::uint8_t* d, const std::uint8_t* s, int row, int column, std::size_t bytes) {
            const std::uint8_t* alpha = mask.row(row) + static_cast<std::size_t>(column) * 4 + 3;
            for (std::size_t i = 0; i < bytes; i += static_cast<std::size_t>(c), alpha += 4) {
                const unsigned a = *alpha;
                for (int k = 0; k < c; ++k) {
                    d[i + k] = static_cast<std::uint8_t>(
                        (s[i + k] * a + d[i + k] * (255 - a) + 127) / 255);
                }
            }
        });
}

} // namespace vantrel
