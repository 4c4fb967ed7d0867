#pragma once
// Replaces a grabber's grab of all monitors with a prepared image for as long as the guard
// lives, on whichever thread grabs; the real grab comes back when it goes, also when the step
// that made it fails.
#include "capture/windows_screen_grabber.h"
#include "image/image.h"

namespace vantrel {

class GrabSubstitute {
public:
    GrabSubstitute(ScreenGrabber& grabber, Image image) : grabber_(grabber) {
        // Each grab gets its own handle on the pixels; a writer detaches its copy.
        grabber_.set_grab_all([image = std::move(image)] { return image; });
    }
    ~GrabSubstitute() { grabber_.set_grab_all({}); }
    GrabSubstitute(const GrabSubstitute&) = delete;
    GrabSubstitute& operator=(const GrabSubstitute&) = delete;

private:
    ScreenGrabber& grabber_;
};

} // namespace vantrel
