#pragma once
// The selection overlay's pixels: a native child window that covers its parent (the overlay's
// Tk toplevel) and paints the shaded screen, the unshaded selection and its ring from two
// 32-bit DIB sections. A new selection redraws only the pixels whose layer changes.
//
// The window is disabled and transparent to hit tests, so every mouse message (and the
// cursor) goes to the Tk toplevel beneath it; it lies below and clips its siblings, so Tk's
// child windows (the size label) stay whole on top of it.
#include "capture/bgra_pixels.h"
#include "capture/selection_overlay_frame.h"
#include "image/image.h"

#include <cstdint>
#include <memory>

namespace vantrel {

class OverlayLayers {
public:
    // `parent` is the HWND of the window to cover. Throws SystemError.
    explicit OverlayLayers(std::uintptr_t parent);
    ~OverlayLayers();
    OverlayLayers(const OverlayLayers&) = delete;
    OverlayLayers& operator=(const OverlayLayers&) = delete;

    // Makes both layers `size` unless they already are (a size change drops the old ones),
    // zeroed. Throws SystemError when the bitmaps cannot be made.
    void reserve(Size size);
    // Fills the layers with `display` as it is and shaded, sizes the window to it and marks
    // all of it for painting, with no selection. `rows`, when not empty, are `display`'s
    // pixels as the grab's 32-bit rows, and the layers are written from them.
    void load(const Image& display, const BgraRows& rows);
    // Draws the frame with `selection` at once, touching only the pixels that change.
    void show_selection(const PixelBox& selection);
    // Paints what is marked for painting now instead of at the next message.
    void paint_now() const;
    // Zeroes both layers and forgets the selection: no screen pixels stay behind.
    void clear() noexcept;

private:
    struct Window;
    std::unique_ptr<Window> window_;
};

} // namespace vantrel
