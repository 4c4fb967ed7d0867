#pragma once
// The screen grabber: screen pixels in physical units as RGB images, through GDI.
#include <memory>
#include <mutex>

#include "capture/bgra_pixels.h"
#include "capture/capture_rules.h"
#include "capture/grab_job.h"
#include "image/image.h"

namespace vantrel {

// One rectangle of the screen, in screen coordinates; the image's pixel (0, 0) is the
// rectangle's top-left corner. Parts outside every monitor come back black. Throws
// ValueError for an empty rectangle and SystemError when the system refuses the copy.
Image grab_screen(const ScreenBounds& rect);

// Every monitor: the whole virtual screen, its top-left corner (which may lie at negative
// screen coordinates) at pixel (0, 0).
Image grab_all_monitors();

// How many rows of a `width` x `height` grab one BitBlt copies: all of them on Windows, where
// each copy makes the cursor blink, and bands of bounded bytes under Wine, whose X11 driver
// keeps buffers of each copy's size. At least 1, at most `height`.
int rows_per_copy(int width, int height, bool under_wine);
// Whether the process runs under Wine rather than Windows.
bool running_under_wine();

// Waits for the desktop compositor to present its next frame, so windows just hidden are off
// the screen. Its result is not looked at.
void flush_compositor();

// The grabber the capture worker uses. Its grab-all-monitors entry is replaceable (the
// self-check points it at a prepared image); replacing it while a job runs is safe. It keeps
// the screen-sized bitmap of its last whole grab and the grab's pixels once a capture has let
// them go, so a capture does not pay again for allocating and first touching them. A job's
// result carries the bitmap's rows and their shaded layer (GrabResult::rows), which the
// overlay draws from.
class ScreenGrabber {
public:
    ScreenGrabber();
    ~ScreenGrabber();
    ScreenGrabber(const ScreenGrabber&) = delete;
    ScreenGrabber& operator=(const ScreenGrabber&) = delete;

    // With `rows`, they are set to the screen copy's own rows and their shaded layer when the
    // real grab ran.
    Image grab_all(BgraRows* rows = nullptr) const;
    Image grab(const ScreenBounds& rect) const { return grab_screen(rect); }
    // An empty entry puts the real grab back.
    void set_grab_all(GrabAllMonitors entry);
    // The grab job through this grabber's entry; see run_grab_job.
    GrabOutcome run_job(const GrabRequest& request) const;

private:
    struct Buffers;
    GrabAllMonitors entry() const;

    mutable std::mutex mutex_;
    GrabAllMonitors entry_;
    mutable std::mutex buffers_mutex_;
    std::unique_ptr<Buffers> buffers_;
};

} // namespace vantrel
