#include "app/events.h"

namespace vantrel {

const char* event_kind(const Event& event) {
    struct Kind {
        const char* operator()(const ShootEvent&) const { return "shoot"; }
        const char* operator()(const BoundEvent&) const { return "bound"; }
        const char* operator()(const RefusedEvent&) const { return "refused"; }
        const char* operator()(const SettingsEvent&) const { return "settings"; }
        const char* operator()(const TrayReadyEvent&) const { return "tray_ready"; }
        const char* operator()(const TrayErrorEvent&) const { return "tray_error"; }
        const char* operator()(const CopyDoneEvent&) const { return "copy_done"; }
        const char* operator()(const QuitEvent&) const { return "quit"; }
    };
    return std::visit(Kind{}, event);
}

} // namespace vantrel
