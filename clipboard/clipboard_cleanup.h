#pragma once
// The opt-in expiry of Vantrel's own copies. While enabled, every copy carries a fresh random
// ownership token and stays out of clipboard history and sync; once its 600 seconds are up,
// the clipboard is emptied only if it still holds exactly that copy. At most one copy is
// pending: each new copy replaces the older one's record.
//
// Threads: in ordinary running only the capture worker calls `copy`, `expire` and
// `set_enabled` (the controller queues them there, in order); the self-check also calls them,
// and `set_clock`, from the UI thread. Every member function takes the one lock, which spans
// each backend call, so a write and the record of it, and an ownership check and the clear
// or drop that follows, are each atomic. The lock is always taken before the system
// clipboard, never the other way round.
#include "clipboard/clipboard_backend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

namespace vantrel {

class ClipboardCleanup {
public:
    // How long a marked copy stays on the clipboard.
    static constexpr double LIFETIME_SECONDS = 600.0;

    // Seconds on a monotonic scale. The default keeps counting while the computer sleeps.
    using Clock = std::function<double()>;

    // The one copy awaiting cleanup.
    struct Pending {
        OwnershipToken token{};
        std::uint32_t sequence = 0;
        double deadline = 0.0;
    };

    explicit ClipboardCleanup(std::unique_ptr<ClipboardBackend> backend, bool enabled = false,
                              Clock clock = default_clock());

    // Writes `dib` (CF_DIB bytes): marked with a fresh token and timed when enabled, plain
    // otherwise. A failure propagates (SystemError with the backend's message) and leaves an
    // earlier pending copy pending.
    void copy(std::span<const std::uint8_t> dib);

    // The periodic check. With nothing pending or before the deadline it does nothing and
    // gives nothing; at or after the deadline it asks the backend and gives its answer.
    // "busy" keeps the copy pending for the next call; "replaced" and "cleared" drop it.
    // A backend failure propagates and keeps the copy pending.
    std::optional<ClearResult> expire();

    // Off drops the pending copy (it stays on the clipboard). Applies to later copies only.
    void set_enabled(bool enabled);
    bool enabled() const;

    std::optional<Pending> pending() const;

    // Replaces the clock (the self-check plays an expiry through on a synthetic one).
    void set_clock(Clock clock);
    Clock clock() const;
    static Clock default_clock();

    // The backend, for checks that go around the policy (the self-check's ownership probes).
    ClipboardBackend& backend() const { return *backend_; }

private:
    mutable std::mutex mutex_;
    std::unique_ptr<ClipboardBackend> backend_;
    bool enabled_;
    Clock clock_;
    std::optional<Pending> pending_;
};

} // namespace vantrel
