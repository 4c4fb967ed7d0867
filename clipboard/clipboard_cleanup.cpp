#include "clipboard/clipboard_cleanup.h"

#include "clipboard/boot_clock.h"
#include "clipboard/secure_random.h"

#include <stdexcept>
#include <utility>

namespace vantrel {

ClipboardCleanup::ClipboardCleanup(std::unique_ptr<ClipboardBackend> backend, bool enabled,
                                   Clock clock)
    : backend_(std::move(backend)), enabled_(enabled), clock_(std::move(clock)) {
    if (!backend_ || !clock_) {
        throw std::invalid_argument("ClipboardCleanup needs a backend and a clock");
    }
}

void ClipboardCleanup::copy(std::span<const std::uint8_t> dib) {
    std::lock_guard lock(mutex_);
    std::optional<OwnershipToken> token;
    if (enabled_) {
        token.emplace();
        fill_secure_random(*token);
    }
    const std::uint32_t sequence = backend_->write(dib, token);
    if (token) {
        // The clock is read once the write has finished: the lifetime starts when the copy
        // is on the clipboard.
        pending_ = Pending{*token, sequence, clock_() + LIFETIME_SECONDS};
    } else {
        pending_.reset();
    }
}

std::optional<ClearResult> ClipboardCleanup::expire() {
    std::lock_guard lock(mutex_);
    if (!pending_ || clock_() < pending_->deadline) {
        return std::nullopt;
    }
    const ClearResult result = backend_->clear_if_owned(pending_->token, pending_->sequence);
    if (result != ClearResult::busy) {
        pending_.reset();
    }
    return result;
}

void ClipboardCleanup::set_enabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
    if (!enabled) {
        pending_.reset();
    }
}

bool ClipboardCleanup::enabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

std::optional<ClipboardCleanup::Pending> ClipboardCleanup::pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

void ClipboardCleanup::set_clock(Clock clock) {
    if (!clock) {
        throw std::invalid_argument("ClipboardCleanup needs a clock");
    }
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

ClipboardCleanup::Clock ClipboardCleanup::clock() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

ClipboardCleanup::Clock ClipboardCleanup::default_clock() {
    return boot_clock_seconds;
}

} // namespace vantrel
