#pragma once
// What the clipboard cleanup sequence notes just before an expiry that must clear the
// clipboard, so that a copy that stayed can be explained from the report alone.
#include "clipboard/clipboard_cleanup.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace vantrel {

struct CleanupProbe {
    std::optional<ClipboardCleanup::Pending> pending;
    std::uint32_t clipboard_sequence = 0;
    void* clipboard_owner = nullptr;
    void* backend_window = nullptr;
};

// One line. Only the token's first four bytes are shown: enough to tell two tokens apart,
// not enough to pass an ownership check with.
inline std::string describe(const CleanupProbe& probe) {
    char line[256];
    if (probe.pending) {
        const auto& t = probe.pending->token;
        std::snprintf(line, sizeof line,
                      "pending copy (token %02x%02x%02x%02x..., sequence %lu, deadline %.1f s), ",
                      t[0], t[1], t[2], t[3], static_cast<unsigned long>(probe.pending->sequence),
                      probe.pending->deadline);
    } else {
        std::snprintf(line, sizeof line, "no pending copy, ");
    }
    std::string text = line;
    std::snprintf(line, sizeof line, "clipboard sequence %lu, clipboard owner %p, own window %p",
                  static_cast<unsigned long>(probe.clipboard_sequence), probe.clipboard_owner,
                  probe.backend_window);
    return text + line;
}

} // namespace vantrel
