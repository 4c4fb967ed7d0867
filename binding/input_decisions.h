#pragma once
// What the controller does with the listeners' reports, and with the rebinding buttons of
// the home page, as pure functions: the listener threads call decide_press and
// decide_click and post what they answer; the UI thread calls the rest and applies it.
#include "binding/binding_model.h"
#include "binding/input_listener.h"

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// The controller's fields as a listener callback read them, each read once per call.
struct ListenerFlags {
    bool listening = false;
    bool busy = false;
    bool shutting_down = false;
};

// The event a listener callback posts, if any.
struct ListenerPost {
    enum class Kind { nothing, shoot, bound, refused };
    Kind kind = Kind::nothing;
    std::optional<Binding> binding;  // bound: the new binding
    std::optional<std::string> note; // bound: its advisory note, if it has one
    std::string refusal;             // refused: the text to show as a warning

    friend bool operator==(const ListenerPost&, const ListenerPost&) = default;
};

// A key press. In rebinding mode the press becomes the new binding; otherwise it shoots when
// it matches `cfg` (nothing when no binding is set) and no capture is under way. Nothing at
// all while shutting down.
ListenerPost decide_press(const ListenerFlags& flags, const Binding* cfg, const KeyPress& key);

// A mouse button event: releases never count. In rebinding mode a button binds or, for the
// left and right buttons, is refused; otherwise it shoots when `cfg` binds that button.
ListenerPost decide_click(const ListenerFlags& flags, const Binding* cfg,
                          const ButtonEvent& button);

// Rebinding mode starts only while no capture is under way.
inline bool may_start_listening(bool busy) {
    return !busy;
}

// The arguments of the home page's refresh.
struct HomeRefresh {
    std::optional<std::string> flash;
    std::optional<std::string> warning;
    bool noisy = false;

    friend bool operator==(const HomeRefresh&, const HomeRefresh&) = default;
};

// What a "bound" event or a removal does once its save was tried: whether the binding in
// force changes (to the new one, or to none), and the refresh that reports it.
struct BindingChange {
    bool apply = false;
    HomeRefresh refresh;

    friend bool operator==(const BindingChange&, const BindingChange&) = default;
};

// A "bound" event: `saved` is what save_config answered for `binding`.
BindingChange bound_change(const Binding& binding, const std::optional<std::string>& note,
                           bool saved);

// "Remove shortcut": `saved` is what save_config answered for no binding.
BindingChange removal_change(bool saved);

// A "refused" event: the refusal becomes the warning; rebinding mode stays on.
HomeRefresh refused_refresh(std::string_view refusal);

} // namespace vantrel
