#include "binding/input_decisions.h"

namespace vantrel {
namespace {

ListenerPost shoot() {
    return {ListenerPost::Kind::shoot, std::nullopt, std::nullopt, {}};
}

ListenerPost bound(Binding binding, std::optional<std::string> note) {
    return {ListenerPost::Kind::bound, std::move(binding), std::move(note), {}};
}

} // namespace

ListenerPost decide_press(const ListenerFlags& flags, const Binding* cfg, const KeyPress& key) {
    if (flags.shutting_down) {
        return {};
    }
    if (flags.listening) {
        if (auto classified = classify_key(key)) {
            return bound(std::move(classified->binding), std::move(classified->note));
        }
        return {};
    }
    if (flags.busy || !cfg || !key_matches(*cfg, key)) {
        return {};
    }
    return shoot();
}

ListenerPost decide_click(const ListenerFlags& flags, const Binding* cfg,
                          const ButtonEvent& button) {
    if (!button.pressed || flags.shutting_down) {
        return {};
    }
    if (flags.listening) {
        ButtonClassification classified = classify_button(button.name);
        if (classified.binding) {
            return bound(std::move(*classified.binding), std::nullopt);
        }
        if (classified.refusal) {
            return {ListenerPost::Kind::refused, std::nullopt, std::nullopt,
                    std::move(*classified.refusal)};
        }
        return {};
    }
    if (flags.busy || !cfg || cfg->kind != BindingKind::button || cfg->text != button.name) {
        return {};
    }
    return shoot();
}

BindingChange bound_change(const Binding& binding, const std::optional<std::string>& note,
                           bool saved) {
    if (!saved) {
        return {false,
                {std::nullopt,
                 "Could not save the binding. Check that the settings folder is writable.", false}};
    }
    std::string flash = "Bound to " + describe(binding) + ".";
    if (note) {
        flash += "  " + *note;
    }
    return {true, {std::move(flash), std::nullopt, note.has_value()}};
}

BindingChange removal_change(bool saved) {
    if (!saved) {
        return {false,
                {std::nullopt,
                 "Could not remove the saved binding. Check the settings folder permissions.",
                 false}};
    }
    return {true,
            {"Binding removed. You can still click the screenshot button.", std::nullopt, false}};
}

HomeRefresh refused_refresh(std::string_view refusal) {
    return {std::nullopt, std::string(refusal), false};
}

} // namespace vantrel
