#pragma once
// What the selection overlay shows, as pure geometry: the selection rectangle in overlay
// pixels, the size label's place, and which parts of the overlay change between two frames,
// so a repaint draws only those. All coordinates are overlay pixels (screen minus the
// virtual screen's corner); rectangles are half-open.
#include "capture/capture_rules.h"
#include "image/image.h"

#include <optional>
#include <vector>

namespace vantrel {

struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// The selection between the press point and the pointer, both in screen pixels: each moved
// into the overlay and clamped to it (x to 0..width, y to 0..height), then sorted. Either
// side may come out zero.
PixelBox selection_rect(const ScreenBounds& bounds, ScreenPoint origin, ScreenPoint pointer);

// The lengths that place the size label, in screen pixels (scaled with the interface).
struct LabelSpacing {
    int above = 24;         // room the label needs above the selection
    int bottom_margin = 20; // it never goes lower than the overlay height minus this
    int right_margin = 110; // nor further right than the overlay width minus this
};

// The label's top-left corner: at the selection's left edge, pulled in from the right edge;
// above the selection when there is room, else 3 pixels below it but not past the bottom.
ScreenPoint label_position(const PixelBox& selection, Size overlay, const LabelSpacing& spacing);

// What one overlay pixel shows.
enum class Layer { shaded, clear, ring };

// The layer at (x, y) in a frame with `selection` (none: all shaded). The ring is the
// one-pixel border just outside the selection: columns left-1 and right, rows top-1 and
// bottom.
Layer layer_at(const std::optional<PixelBox>& selection, int x, int y);

struct LayerBox {
    PixelBox box;
    Layer layer;
    friend bool operator==(const LayerBox&, const LayerBox&) = default;
};

// Boxes that turn the frame `before` into the frame `after` on an overlay of `size`: they do
// not overlap, lie inside the overlay, and cover exactly the pixels whose layer differs (every
// pixel when `before` is absent, i.e. nothing is drawn yet). Each box shows one layer.
std::vector<LayerBox> frame_changes(const std::optional<std::optional<PixelBox>>& before,
                                    const std::optional<PixelBox>& after, Size size);

} // namespace vantrel
