#include "app/rebinding.h"

namespace vantrel {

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
