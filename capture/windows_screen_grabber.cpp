#include "capture/windows_screen_grabber.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <dwmapi.h>
#include <memory>
#include <utility>
#include <vector>

#include "capture/bgra_pixels.h"
#include "capture/selection_overlay_pixels.h"
#include "capture/windows_dpi.h"
#include "common/errors.h"
#include "common/windows_error.h"
#include "common/windows_gdi.h"

namespace vantrel {

namespace {

// Under Wine the screen is copied in bands of at most this many bytes. A copy from the screen
// goes through temporary buffers of the copied area's size in Wine's X11 driver, on the C heap
// of the calling thread; once a block of some size has been freed there, that heap serves
// blocks of that size itself and keeps up to twice as much free. Whole-screen copies left two
// screen-sized blocks held from the second capture on (16 MiB at 1920x1080); bands leave about
// 1.5 MiB, held from the first, and copy no slower. Windows copies in one block: each
// CAPTUREBLT copy hides and shows the cursor, and bands would make it blink once per band.
constexpr std::size_t BAND_BYTES = 512u << 10;

// A kept buffer, ready to be written: `buffer` itself when this is its only holder and it
// `fits`, else a new one from `make` (the old one stays with the rows of an earlier grab).
template <class Buffer, class Fits, class Make>
Buffer& writable(std::shared_ptr<Buffer>& buffer, Fits fits, Make make) {
    if (!buffer || buffer.use_count() != 1 || !fits(*buffer)) {
        buffer.reset();
        buffer = std::make_shared<Buffer>(make());
    }
    // The last other holder's reads of the pixels are done before they are written again.
    std::atomic_thread_fence(std::memory_order_acquire);
    return *buffer;
}

// Copies `rect` of the screen into `dib`, which is (re)made when it is missing, of another
// size, or still held elsewhere (by the rows of an earlier grab).
void copy_screen(const ScreenBounds& rect, std::shared_ptr<DibSection>& dib) {
    if (rect.width <= 0 || rect.height <= 0) {
        throw ValueError("the screen area to grab is empty (" + std::to_string(rect.width) + "x" +
                         std::to_string(rect.height) + ")");
    }
    writable(
        dib, [&](const DibSection& d) { return d.width == rect.width && d.height == rect.height; },
        [&] { return make_dib_section(rect.width, rect.height); });
    const WindowDc screen = screen_dc();
    UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
    if (!memory) {
        throw_last_error("Could not create a drawing context for the screen grab");
    }
    {
        SelectedObject selected(memory.get(), dib->bitmap.get());
        const int rows = rows_per_copy(rect.width, rect.height, running_under_wine());
        for (int top = 0; top < rect.height; top += rows) {
            const int height = std::min(rows, rect.height - top);
            // CAPTUREBLT takes layered windows too, as the user sees them.
            if (!BitBlt(memory.get(), 0, top, rect.width, height, screen.get(), rect.x,
                        rect.y + top, SRCCOPY | CAPTUREBLT)) {
                throw_last_error("Could not copy the screen's pixels");
            }
        }
    }
    GdiFlush(); // the DIB's bits are read directly: GDI must be done writing them
}

Image rgb_of(const DibSection& dib, PixelPool* pool = nullptr) {
    return rgb_from_bgra(dib.bits, dib.width, dib.height, dib.stride(), pool);
}

} // namespace

int rows_per_copy(int width, int height, bool under_wine) {
    if (!under_wine) {
        return height;
    }
    const std::size_t row = static_cast<std::size_t>(std::max(width, 1)) * 4;
    const int band = static_cast<int>(std::max<std::size_t>(1, BAND_BYTES / row));
    return std::min(band, height);
}

bool running_under_wine() {
    // Wine's ntdll exports its version; Windows' has no such function. Asked once.
    static const bool wine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

namespace {

// What the rows of a grab hold: the screen copy and its shaded layer.
struct HeldRows {
    std::shared_ptr<const DibSection> dib;
    std::shared_ptr<const std::vector<std::uint8_t>> shaded;
};

} // namespace

struct ScreenGrabber::Buffers {
    // Shared with the rows of the last grab while they are held; a grab meanwhile copies
    // into a bitmap of its own.
    std::shared_ptr<DibSection> dib;
    // The rows' shaded layer, written here on the worker so that the overlay's show draws
    // without touching a pixel; held and remade like `dib`.
    std::shared_ptr<std::vector<std::uint8_t>> shaded;
    // The grab comes back at every capture: keep its pixels warm.
    PixelPool pool;
};

Image grab_screen(const ScreenBounds& rect) {
    std::shared_ptr<DibSection> dib;
    copy_screen(rect, dib);
    return rgb_of(*dib);
}

Image grab_all_monitors() {
    return grab_screen(virtual_screen());
}

void flush_compositor() {
    DwmFlush();
}

ScreenGrabber::ScreenGrabber() : buffers_(std::make_unique<Buffers>()) {}

ScreenGrabber::~ScreenGrabber() = default;

Image ScreenGrabber::grab_all(BgraRows* rows) const {
    if (const GrabAllMonitors current = entry()) {
        return current();
    }
    std::lock_guard lock(buffers_mutex_);
    std::shared_ptr<DibSection>& dib = buffers_->dib;
    copy_screen(virtual_screen(), dib);
    Image image = rgb_of(*dib, &buffers_->pool);
    if (rows) {
        BgraRows copied{nullptr, dib->bits, {dib->width, dib->height}, dib->stride()};
        const std::size_t bytes = copied.stride * static_cast<std::size_t>(dib->height);
        std::vector<std::uint8_t>& shaded = writable(
            buffers_->shaded, [&](const std::vector<std::uint8_t>& v) { return v.size() == bytes; },
            [&] { return std::vector<std::uint8_t>(bytes); });
        write_shaded(copied, shaded.data());
        copied.shaded = shaded.data();
        copied.owner = std::make_shared<const HeldRows>(HeldRows{dib, buffers_->shaded});
        *rows = std::move(copied);
    }
    return image;
}

void ScreenGrabber::set_grab_all(GrabAllMonitors entry) {
    std::lock_guard lock(mutex_);
    entry_ = std::move(entry);
}

GrabOutcome ScreenGrabber::run_job(const GrabRequest& request) const {
    BgraRows rows;
    return run_grab_job(
        request, flush_compositor, [&] { return grab_all(&rows); }, &rows);
}

GrabAllMonitors ScreenGrabber::entry() const {
    std::lock_guard lock(mutex_);
    return entry_;
}

} // namespace vantrel
