#pragma once
// Readable failure messages for comparisons of event records.
#include "app/events.h"

#include <ostream>

namespace vantrel {

inline void PrintTo(const Event& event, std::ostream* out) {
    *out << event_kind(event);
    if (const auto* bound = std::get_if<BoundEvent>(&event)) {
        *out << " " << kind_name(bound->binding.kind) << ":" << bound->binding.text;
        if (bound->binding.kind == BindingKind::vk) {
            *out << bound->binding.code;
        }
        if (bound->note) {
            *out << " note \"" << *bound->note << "\"";
        }
    } else if (const auto* refused = std::get_if<RefusedEvent>(&event)) {
        *out << " \"" << refused->text << "\"";
    } else if (const auto* error = std::get_if<TrayErrorEvent>(&event)) {
        *out << " \"" << error->error << "\"";
    }
}

} // namespace vantrel
