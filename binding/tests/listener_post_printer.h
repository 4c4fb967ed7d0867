#pragma once
// Readable failure messages for ListenerPost comparisons.
#include "binding/input_decisions.h"

#include <ostream>

namespace vantrel {

inline void PrintTo(const ListenerPost& post, std::ostream* out) {
    constexpr const char* KINDS[] = {"nothing", "shoot", "bound", "refused"};
    *out << KINDS[static_cast<int>(post.kind)];
    if (post.binding) {
        *out << " " << kind_name(post.binding->kind) << ":" << post.binding->text;
        if (post.binding->kind == BindingKind::vk) {
            *out << post.binding->code;
        }
    }
    if (post.note) {
        *out << " note \"" << *post.note << "\"";
    }
    if (!post.refusal.empty()) {
        *out << " \"" << post.refusal << "\"";
    }
}

} // namespace vantrel
