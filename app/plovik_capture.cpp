// The controller's capture, in the order it happens: the shortcut starts a grab on the
// worker, the grab comes back and the overlay shows it, the release hands the selection to
// the copy job, and "copy_done" ends the copy. Every step runs on the UI thread; the two jobs
// take their inputs by value and answer with one event record each.
#include "app/constants.h"
#include "app/plovik.h"
#include "capture/local_time.h"
#include "capture/windows_dpi.h"
#include "common/errors.h"
#include "common/windows_foreground.h"
#include "image/dib.h"
#include "ui/collection_layout.h"

#include <algorithm>
#include <utility>

namespace vantrel {

namespace {

constexpr int THUMBNAIL_WIDTH = 144; // the box a collection preview must fit in, at 96 dpi
constexpr int THUMBNAIL_HEIGHT = 86;

} // namespace

// --- Idle to Grabbing ---------------------------------------------------------------------

void Plovik::_begin() {
    if (capture.busy || binding.listening || shutting_down) {
        return;
    }
    capture.busy = true; // before anything else: the listeners stop posting "shoot"
    capture.return_to = foreground_window();
    capture.copy_number.reset();
    _hide_toast(); // neither may be in the grab
    _hide_tooltip();
    capture.restore_window_state.reset();
    if (const auto state = _settings_window_state(); state == "normal" || state == "zoomed") {
        capture.restore_window_state = state;
        window->withdraw();
        root->call({"update", "idletasks"}); // unmapped before the grab job starts
    }
    capture.bounds = virtual_screen();
    ++capture.capture_generation;
    const GrabRequest request{capture.capture_generation, capture.bounds.width,
                              capture.bounds.height};
    const ScreenGrabber* grabber = &capture.grabber;
    EventQueue<Event>* queue = &events;
    worker->submit([grabber, queue, request] {
        GrabOutcome outcome = grabber->run_job(request);
        if (auto* ready = std::get_if<GrabResult>(&outcome)) {
            queue->put(CaptureReadyEvent{std::move(*ready)});
        } else {
            queue->put(CaptureFailedEvent{std::get<GrabFailure>(std::move(outcome))});
        }
    });
}

// --- Grabbing to Selecting, or back to Idle -----------------------------------------------

void Plovik::_capture_ready(const CaptureReadyEvent& event) {
    // A result of a capture that has been torn down meanwhile is dropped with its images.
    if (event.grab.generation != capture.capture_generation || !capture.busy) {
        return;
    }
    capture.capture_metrics["grabAndDimMs"] = event.grab.elapsed_ms;
    _show_selection(event.grab.shot, event.grab.display, event.grab.rows);
}

void Plovik::_capture_failed(const CaptureFailedEvent& event) {
    if (event.failure.generation != capture.capture_generation) {
        return;
    }
    _teardown(true);
    _error("Could not capture the screen.\n\n" + event.failure.error);
}

void Plovik::_show_selection(const Image& shot, const Image& display, const BgraRows& rows) {
    capture.shot = shot; // for the crop
    SelectionOverlay& overlay = _selection_overlay();
    // Escape and Alt+F4 act from here on also when the overlay is refused the keyboard; a
    // key kept while it is still being shown is handled once it shows. A failed show ends in
    // a teardown, which clears this again.
    capture.overlay_keys = capture.capture_generation;
    overlay.show(capture.bounds, display, rows);
    capture.capture_metrics["presentMs"] = overlay.present_ms();
}

void Plovik::_overlay_key(const OverlayKeyEvent& event) {
    // A key of an overlay that has gone already, or of an earlier capture, does nothing.
    if (event.generation != capture.capture_generation || !capture.overlay ||
        !capture.overlay->showing()) {
        return;
    }
    if (event.key == OverlayKey::cancel) {
        _teardown(true);
    } else {
        close_settings();
    }
}

SelectionOverlay& Plovik::_selection_overlay() {
    if (!capture.overlay) {
        SelectionOverlayCallbacks callbacks;
        callbacks.release = [this](std::optional<ScreenPoint> origin, ScreenPoint at) {
            _release(origin, at);
        };
        callbacks.cancel = [this] { _teardown(true); };
        callbacks.close = [this] { close_settings(); };
        const LabelSpacing spacing{_px(24), _px(20), _px(110)};
        capture.overlay = std::make_unique<SelectionOverlay>(
            *root, SelectionOverlayStyle{_font("caption"), spacing}, std::move(callbacks));
    }
    return *capture.overlay;
}

void Plovik::_prepare_overlay() {
    // Ahead of the first capture, so that it does not pay for building the window and the
    // screen-sized layers. A failure here shows at the first capture instead. A capture
    // under way has made the overlay already, and its layout is not to change under it.
    if (capture.busy || shutting_down) {
        return;
    }
    try {
        const ScreenBounds screen = virtual_screen();
        _selection_overlay().prepare({screen.width, screen.height});
    } catch (const std::exception&) {
    }
}

// --- Leaving Selecting ----------------------------------------------------------------------

void Plovik::_teardown(bool restore) noexcept {
    ++capture.capture_generation; // a grab still under way is dropped
    if (capture.overlay) {
        try {
            if (const auto ms = capture.overlay->last_drag_dispatch_ms()) {
                capture.capture_metrics["lastDragDispatchMs"] = *ms;
            }
        } catch (const std::exception&) {
            // Only a timing for the self-check report.
        }
    }
    capture.shot.reset();
    // Idle before the overlay leaves the screen: the listeners judge a press on their own
    // thread, and the window's removal can take a while after it is gone from view (focus
    // moving to another program's window waits for that program). A shortcut pressed as
    // soon as the screen looks plain again starts the next capture; its "shoot" is handled
    // once this teardown has ended.
    capture.busy = false;
    capture.overlay_keys = 0;
    // The foreground goes on while the overlay still holds it, since this process may then
    // give it to any window: to the settings window that comes back (it shows under the
    // topmost overlay), else to the window the user came from. Once the overlay has gone,
    // Windows would pick the next window in z-order, perhaps a topmost one, and refuse this
    // process the change.
    const bool held = capture.overlay && capture.overlay->holds_foreground();
    const std::uintptr_t return_to = std::exchange(capture.return_to, 0);
    const bool restored = restore && _restore_capture_window();
    if (held && !restored && can_return_to(return_to)) {
        take_foreground(return_to);
    }
    if (capture.overlay) {
        capture.overlay->hide(); // the repaint, the press point, the grab and the window
    }
}

bool Plovik::_restore_capture_window() noexcept {
    const auto state = std::exchange(capture.restore_window_state, std::nullopt);
    if (!state || shutting_down || !window) {
        return false;
    }
    try {
        if (!window->exists()) {
            return false;
        }
        root->call({"wm", "state", window->path(), *state}); // shows it when it was withdrawn
        root->call({"raise", window->path()});
        root->call({"focus", "-force", window->path()});
        // As the overlay does: after a copy this process may no longer own the foreground.
        take_foreground(window->frame_handle());
        return true;
    } catch (const std::exception&) {
        // The window stays as it is; the capture has ended all the same.
        return false;
    }
}

void Plovik::_release(std::optional<ScreenPoint> origin, ScreenPoint at) {
    // A release without a press on the overlay, as when the button went down before it
    // showed, cancels.
    if (!origin || !capture.shot) {
        _teardown(true);
        return;
    }
    const int left = std::min(origin->x, at.x);
    const int right = std::max(origin->x, at.x);
    const int top = std::min(origin->y, at.y);
    const int bottom = std::max(origin->y, at.y);
    if (right - left < MIN_DRAG || bottom - top < MIN_DRAG) {
        _teardown(true); // a click or a drag of up to 4 pixels either way
        return;
    }
    CopyRequest request;
    request.shot = *capture.shot;
    request.bounds = capture.bounds;
    request.left = left;
    request.top = top;
    request.right = right;
    request.bottom = bottom;
    request.captured_at = local_time_now();
    if (collection.session.enabled()) {
        request.session_generation = collection.session.generation();
    }
    // The overlay goes at once; the window's return waits for the end of the copy.
    _teardown(false);
    capture.busy = true;
    capture.copy_in_progress = true;
    request.thumbnail_limit = {_px(THUMBNAIL_WIDTH), _px(THUMBNAIL_HEIGHT)};

    EventQueue<Event>* queue = &events;
    ClipboardCleanup* cleanup = clipboard.cleanup.get();
    const std::atomic<bool>* stopping = &shutting_down;
    capture.copy_job =
        worker->submit([queue, cleanup, stopping, request = std::move(request)]() mutable {
            CopyResult result = run_copy_job(
                std::move(request), [stopping] { return stopping->load(); },
                [cleanup](const Image& crop) { cleanup->copy(image_to_dib(crop)); });
            queue->put(CopyDoneEvent{std::move(result)});
        });
}

// --- Copying to Idle -------------------------------------------------------------------------

void Plovik::_copy_done(const CopyDoneEvent& event) {
    const CopyResult& result = event.result;
    // First: whatever fails below, the program is idle again.
    capture.busy = false;
    capture.copy_in_progress = false;
    capture.capture_metrics["cropAndCopyMs"] = result.elapsed_ms;

    CaptureRecord kept;
    std::optional<std::string> notice;
    if (result.crop && result.thumbnail && result.captured_at && result.session_generation) {
        try {
            kept = collection.session.add(*result.crop, *result.thumbnail, *result.captured_at,
                                          *result.session_generation);
        } catch (const CollectionFull& full) {
            notice = full.what(); // the crop is on the clipboard; the collection is unchanged
        }
    }
    // After a plain capture the window stays hidden and the program stays in the tray.
    if (collection.session.enabled() || result.error) {
        _restore_capture_window();
    } else {
        capture.restore_window_state.reset();
    }
    if (kept) {
        collection.collection_page =
            last_collection_page(static_cast<int>(collection.session.items().size()));
        _render_collection();
    }
    const std::optional<int> number = kept ? std::optional<int>(kept->number) : capture.copy_number;
    capture.copy_number.reset();

    HomeRefresh refresh;
    if (notice) {
        refresh.warning = notice;
    } else if (result.error) {
        refresh.warning = "Could not copy. " + *result.error;
    }
    _refresh(refresh);
    if (!result.error) {
        _show_toast(number ? fill_numbers(collection_texts::COPIED, *number)
                           : std::string("Copied"));
        _notify_copied(result, number.has_value());
    } else if (!kept) {
        // A collected crop can be copied again from its preview: no box then.
        _error("Could not copy that.\n\n" + *result.error);
    }
}

} // namespace vantrel
