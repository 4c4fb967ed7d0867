#pragma once
// The keyboard state that decides which character a key types: the six side-specific
// modifiers and the Caps Lock and Num Lock toggles, packed small so that the keyboard hook
// can take a copy with each press and type it out after the hook has returned.
#include <array>
#include <cstdint>

namespace vantrel {

// Bits of KeyState::modifiers.
enum ModifierBit : std::uint8_t {
    SHIFT_L = 1 << 0,
    SHIFT_R = 1 << 1,
    CTRL_L = 1 << 2,
    CTRL_R = 1 << 3,
    ALT_L = 1 << 4,
    ALT_R = 1 << 5,
};

// The side-specific virtual-key codes of the modifiers, in the order of their bits.
inline constexpr std::array<std::uint8_t, 6> MODIFIER_KEYS{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};

struct KeyState {
    std::uint8_t modifiers = 0; // ModifierBit flags of the keys held down
    bool caps_lock = false;     // toggled on
    bool num_lock = false;

    friend bool operator==(const KeyState&, const KeyState&) = default;
};

// The 256-byte key state array that ToUnicodeEx reads: 0x80 for a key held down (the
// side-neutral Shift, Ctrl and Alt too), 0x01 for a lock toggled on, zero elsewhere.
std::array<std::uint8_t, 256> keyboard_state(const KeyState& state);

// Follows the two locks through the hook's own key-downs and key-ups, in order, which is
// how the system toggles them: on a key-down that is not an auto-repeat.
class LockTracker {
public:
    // Starts again from the system's word: the toggles and whether each key is held now.
    void sync(bool caps_on, bool caps_down, bool num_on, bool num_down) noexcept;
    // One key event, with the side-specific code.
    void key(std::uint16_t vk, bool down) noexcept;
    bool caps_lock() const noexcept { return caps_on_; }
    bool num_lock() const noexcept { return num_on_; }

private:
    bool caps_on_ = false, caps_down_ = false;
    bool num_on_ = false, num_down_ = false;
};

} // namespace vantrel
