#include "capture/selection_overlay_frame.h"

#include <algorithm>

namespace vantrel {
namespace {

bool inside(const PixelBox& box, int x, int y) {
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

// The edges where a frame's layer can change along one axis.
void add_edges(std::vector<int>& edges, const std::optional<PixelBox>& selection, bool horizontal) {
    if (!selection) {
        return;
    }
    const int low = horizontal ? selection->left : selection->top;
    const int high = horizontal ? selection->right : selection->bottom;
    edges.insert(edges.end(), {low - 1, low, high, high + 1});
}

std::vector<int> grid_lines(std::vector<int> edges, int limit) {
    edges.push_back(0);
    edges.push_back(limit);
    for (int& e : edges) {
        e = std::clamp(e, 0, limit);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

} // namespace

PixelBox selection_rect(const ScreenBounds& bounds, ScreenPoint origin, ScreenPoint pointer) {
    const int x0 = std::clamp(origin.x - bounds.x, 0, bounds.width);
    const int x1 = std::clamp(pointer.x - bounds.x, 0, bounds.width);
    const int y0 = std::clamp(origin.y - bounds.y, 0, bounds.height);
    const int y1 = std::clamp(pointer.y - bounds.y, 0, bounds.height);
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

ScreenPoint label_position(const PixelBox& selection, Size overlay, const LabelSpacing& spacing) {
    const int x = std::min(selection.left, std::max(0, overlay.width - spacing.right_margin));
    const int y = selection.top >= spacing.above
                      ? selection.top - spacing.above
                      : std::min(overlay.height - spacing.bottom_margin, selection.bottom + 3);
    return {x, y};
}

Layer layer_at(const std::optional<PixelBox>& selection, int x, int y) {
    if (!selection) {
        return Layer::shaded;
    }
    if (inside(*selection, x, y)) {
        return Layer::clear;
    }
    const PixelBox ring{selection->left - 1, selection->top - 1, selection->right + 1,
                        selection->bottom + 1};
    return inside(ring, x, y) ? Layer::ring : Layer::shaded;
}

std::vector<LayerBox> frame_changes(const std::optional<std::optional<PixelBox>>& before,
                                    const std::optional<PixelBox>& after, Size size) {
    // Every edge of both frames cuts the overlay into cells that are uniform in both.
    std::vector<int> x_edges;
    std::vector<int> y_edges;
    for (const auto* frame : {before ? &*before : nullptr, &after}) {
        if (frame) {
            add_edges(x_edges, *frame, true);
            add_edges(y_edges, *frame, false);
        }
    }
    const std::vector<int> xs = grid_lines(std::move(x_edges), size.width);
    const std::vector<int> ys = grid_lines(std::move(y_edges), size.height);

    std::vector<LayerBox> boxes;
    std::size_t previous_start = 0; // the band of rows above, in `boxes`
    std::size_t previous_size = 0;
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
        // Within a band of rows, neighbouring changed cells of one layer join into one box.
        const std::size_t band_start = boxes.size();
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const Layer now = layer_at(after, xs[i], ys[j]);
            if (before && layer_at(*before, xs[i], ys[j]) == now) {
                continue;
            }
            const PixelBox cell{xs[i], ys[j], xs[i + 1], ys[j + 1]};
            if (boxes.size() > band_start && boxes.back().layer == now &&
                boxes.back().box.right == cell.left) {
                boxes.back().box.right = cell.right;
            } else {
                boxes.push_back({cell, now});
            }
        }
        // A band that repeats the one right above it extends that one downwards.
        const std::size_t band_size = boxes.size() - band_start;
        bool same = band_size > 0 && band_size == previous_size;
        for (std::size_t k = 0; k < band_size && same; ++k) {
            const LayerBox& a = boxes[previous_start + k];
            const LayerBox& b = boxes[band_start + k];
            same = a.layer == b.layer && a.box.left == b.box.left && a.box.right == b.box.right &&
                   a.box.bottom == b.box.top;
        }
        if (same) {
            for (std::size_t k = 0; k < band_size; ++k) {
                boxes[previous_start + k].box.bottom = boxes[band_start + k].box.bottom;
            }
            boxes.resize(band_start);
        } else {
            previous_start = band_start;
            previous_size = band_size;
        }
    }
    return boxes;
}

} // namespace vantrel
