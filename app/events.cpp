#include "app/events.h"

#include <algorithm>
#include <utility>

namespace vantrel {
namespace {

// Records compare by what they say, so two images are equal when their pixels are.
bool same_image(const Image& a, const Image& b) {
    return a.mode() == b.mode() && a.size() == b.size() &&
           (a.shares_pixels_with(b) || std::equal(a.data(), a.data() + a.size_bytes(), b.data()));
}

bool same_image(const std::optional<Image>& a, const std::optional<Image>& b) {
    return a.has_value() == b.has_value() && (!a || same_image(*a, *b));
}

} // namespace

Event event_of(TrayEvent report) {
    switch (report.kind) {
    case TrayEventKind::ready:
        return TrayReadyEvent{};
    case TrayEventKind::error:
        return TrayErrorEvent{std::move(report.error)};
    case TrayEventKind::settings:
        return SettingsEvent{};
    case TrayEventKind::quit:
        return QuitEvent{};
    }
    return TrayErrorEvent{"unknown tray report"};
}

bool operator==(const CaptureReadyEvent& a, const CaptureReadyEvent& b) {
    return a.grab.generation == b.grab.generation && a.grab.elapsed_ms == b.grab.elapsed_ms &&
           same_image(a.grab.shot, b.grab.shot) && same_image(a.grab.display, b.grab.display) &&
           a.grab.rows.pixels == b.grab.rows.pixels;
}

bool operator==(const CaptureFailedEvent& a, const CaptureFailedEvent& b) {
    return a.failure.generation == b.failure.generation && a.failure.error == b.failure.error;
}

bool operator==(const CopyDoneEvent& a, const CopyDoneEvent& b) {
    const CopyResult& x = a.result;
    const CopyResult& y = b.result;
    return same_image(x.crop, y.crop) && same_image(x.thumbnail, y.thumbnail) &&
           x.captured_at == y.captured_at && x.session_generation == y.session_generation &&
           x.error == y.error && x.elapsed_ms == y.elapsed_ms;
}

const char* event_kind(const Event& event) {
    struct Kind {
        const char* operator()(const ShootEvent&) const { return "shoot"; }
        const char* operator()(const CaptureReadyEvent&) const { return "capture_ready"; }
        const char* operator()(const CaptureFailedEvent&) const { return "capture_failed"; }
        const char* operator()(const CopyDoneEvent&) const { return "copy_done"; }
        const char* operator()(const BoundEvent&) const { return "bound"; }
        const char* operator()(const RefusedEvent&) const { return "refused"; }
        const char* operator()(const SettingsEvent&) const { return "settings"; }
        const char* operator()(const TrayReadyEvent&) const { return "tray_ready"; }
        const char* operator()(const TrayErrorEvent&) const { return "tray_error"; }
        const char* operator()(const QuitEvent&) const { return "quit"; }
        const char* operator()(const OverlayKeyEvent&) const { return "overlay_key"; }
    };
    return std::visit(Kind{}, event);
}

} // namespace vantrel
