#pragma once
// Follows the six side-specific modifiers through the keyboard hook's own key events, so that
// the hook procedure never asks the system which of them are held (under Wine each question
// is a round trip to the server, inside a call that must return at once).
//
// The system's word comes in only outside the hook procedure, through `sync`: when the hook
// is installed (a start, an unlock, a resume: keys may already be held, or may have been
// released while the hook saw nothing) and when the input desktop switches (a release on
// the secure desktop is never seen). Between two syncs a key-up always clears its modifier,
// seen going down or not, and a key-down sets it, an auto-repeat included.
#include "binding/key_state.h"

#include <cstdint>

namespace vantrel {

class ModifierTracker {
public:
    // `held` is the ModifierBit flags of the keys down now.
    void sync(std::uint8_t held) noexcept { held_ = held; }
    // One key event, with the side-specific code (name_key's); other keys change nothing.
    void key(std::uint16_t vk, bool down) noexcept;
    std::uint8_t held() const noexcept { return held_; }

private:
    std::uint8_t held_ = 0;
};

} // namespace vantrel
