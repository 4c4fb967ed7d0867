#pragma once
// The event records that other threads put on the controller's queue, one struct per kind.
// The UI thread's pump takes them off and dispatches them with std::visit.
#include "binding/binding_model.h"

#include <optional>
#include <string>
#include <variant>

namespace vantrel {

// A global listener saw the bound key or button.
struct ShootEvent {};
// A listener in rebinding mode turned a press into a binding.
struct BoundEvent {
    Binding binding;
    std::optional<std::string> note;
};
// The mouse listener in rebinding mode saw a button that cannot be bound.
struct RefusedEvent {
    std::string text;
};
// Open or bring forward the settings window (tray menu, or a later start's activation).
struct SettingsEvent {};
// The tray icon is visible.
struct TrayReadyEvent {};
// The tray thread failed after it had started.
struct TrayErrorEvent {
    std::string error;
};
// End the program (tray menu, or a later start with --quit-existing).
struct QuitEvent {};

using Event = std::variant<ShootEvent, BoundEvent, RefusedEvent, SettingsEvent, TrayReadyEvent,
                           TrayErrorEvent, QuitEvent>;

// The kind's text, as the console line names it: "shoot", "bound", ...
const char* event_kind(const Event& event);

} // namespace vantrel
