#pragma once
// The event records that other threads put on the controller's queue, one struct per kind.
// Each subsystem builds the record itself (the listeners' decisions, the tray service, the
// instance poll) and the UI thread's pump dispatches it with std::visit.
#include "binding/binding_model.h"

#include <optional>
#include <string>
#include <variant>

namespace vantrel {

// A global listener saw the bound key or button.
struct ShootEvent {
    friend bool operator==(const ShootEvent&, const ShootEvent&) = default;
};
// A listener in rebinding mode turned a press into a binding.
struct BoundEvent {
    Binding binding;
    std::optional<std::string> note;
    friend bool operator==(const BoundEvent&, const BoundEvent&) = default;
};
// The mouse listener in rebinding mode saw a button that cannot be bound.
struct RefusedEvent {
    std::string text;
    friend bool operator==(const RefusedEvent&, const RefusedEvent&) = default;
};
// Open or bring forward the settings window (tray menu, or a later start's activation).
struct SettingsEvent {
    friend bool operator==(const SettingsEvent&, const SettingsEvent&) = default;
};
// The tray icon is visible.
struct TrayReadyEvent {
    friend bool operator==(const TrayReadyEvent&, const TrayReadyEvent&) = default;
};
// Showing the tray icon failed, or its loop did later.
struct TrayErrorEvent {
    std::string error;
    friend bool operator==(const TrayErrorEvent&, const TrayErrorEvent&) = default;
};
// A copy job ended. A re-copy from the collection carries only its outcome: the error's
// text, or nothing when the image reached the clipboard, and how long the job took.
struct CopyDoneEvent {
    std::optional<std::string> error;
    double elapsed_ms = 0;
    friend bool operator==(const CopyDoneEvent&, const CopyDoneEvent&) = default;
};
// End the program (tray menu, or a later start with --quit-existing).
struct QuitEvent {
    friend bool operator==(const QuitEvent&, const QuitEvent&) = default;
};

using Event = std::variant<ShootEvent, BoundEvent, RefusedEvent, SettingsEvent, TrayReadyEvent,
                           TrayErrorEvent, CopyDoneEvent, QuitEvent>;

// The kind's text, as the console line names it: "shoot", "bound", ...
const char* event_kind(const Event& event);

} // namespace vantrel
