#pragma once
// The selection overlay's pixels: a native child window that covers its parent (the overlay's
// Tk toplevel) and paints the shaded screen, the unshaded selection and its ring from two
// layers of 32-bit rows, the grab's own when it brings them. A new selection redraws only the
// pixels whose layer changes.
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

    // Takes `display` as it is and shaded as the layers, sizes the window to it and marks all
    // of it for painting, with no selection. When `rows` bring their shaded layer they are
    // `display`'s pixels as the grab's 32-bit rows, and the layers are those rows, held until
    // the next load or clear; else both layers are written here from `display`.
    void load(const Image& display, const BgraRows& rows);
    // Draws the frame with `selection` at once, touching only the pixels that change.
    void show_selection(const PixelBox& selection);
    // Paints what is marked for painting now instead of at the next message.
    void paint_now() const;
    // Lets the grab's rows go, zeroes the layers written here and forgets the selection: no
    // screen pixels stay behind.
    void clear() noexcept;

private:
    struct Window;
    std::unique_ptr<Window> window_;
};

} // namespace vantrel
