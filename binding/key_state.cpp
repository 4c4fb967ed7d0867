#include "binding/key_state.h"

namespace vantrel {
namespace {

constexpr std::uint16_t VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12;
constexpr std::uint16_t VK_CAPITAL = 0x14, VK_NUMLOCK = 0x90;
constexpr std::uint8_t DOWN = 0x80, TOGGLED = 0x01;

void follow(bool down, bool& on, bool& held) {
    if (down && !held) {
        on = !on;
    }
    held = down;
}

} // namespace

std::array<std::uint8_t, 256> keyboard_state(const KeyState& state) {
    std::array<std::uint8_t, 256> keys{};
    for (std::size_t bit = 0; bit < MODIFIER_KEYS.size(); ++bit) {
        if (state.modifiers & (1u << bit)) {
            keys[MODIFIER_KEYS[bit]] = DOWN;
        }
    }
    const auto either = [&](std::uint8_t both, std::uint16_t neutral) {
        if (state.modifiers & both) {
            keys[neutral] = DOWN;
        }
    };
    either(SHIFT_L | SHIFT_R, VK_SHIFT);
    either(CTRL_L | CTRL_R, VK_CONTROL);
    either(ALT_L | ALT_R, VK_MENU);
    keys[VK_CAPITAL] = state.caps_lock ? TOGGLED : 0;
    keys[VK_NUMLOCK] = state.num_lock ? TOGGLED : 0;
    return keys;
}

void LockTracker::sync(bool caps_on, bool caps_down, bool num_on, bool num_down) noexcept {
    caps_on_ = caps_on;
    caps_down_ = caps_down;
    num_on_ = num_on;
    num_down_ = num_down;
}

void LockTracker::key(std::uint16_t vk, bool down) noexcept {
    if (vk == VK_CAPITAL) {
        follow(down, caps_on_, caps_down_);
    } else if (vk == VK_NUMLOCK) {
        follow(down, num_on_, num_down_);
    }
}

} // namespace vantrel
