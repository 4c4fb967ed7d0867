#include "binding/key_names.h"
#include "binding/modifier_tracker.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

constexpr std::uint16_t LSHIFT = 0xA0, RSHIFT = 0xA1, LCTRL = 0xA2, LALT = 0xA4, KEY_A = 0x41;

// The hook's events as the keyboard delivers them: side-neutral codes carry their side in the
// scan code or the extended flag, and the listener tracks name_key's side-specific code.
std::uint16_t side(std::uint16_t vk, std::uint32_t scan, bool extended) {
    return name_key(vk, scan, extended).vk;
}

TEST(ModifierTracker, FollowsDownsAndUpsAndTakesTheSystemsWordAtASync) {
    ModifierTracker modifiers;
    const struct {
        const char* what;
        int sync; // -1: a key event, else the held flags the system reports
        std::uint16_t vk;
        bool down;
        std::uint8_t held;
    } steps[] = {
        {"left shift", -1, LSHIFT, true, SHIFT_L},
        {"right shift beside it", -1, RSHIFT, true, SHIFT_L | SHIFT_R},
        {"a letter changes nothing", -1, KEY_A, true, SHIFT_L | SHIFT_R},
        {"left shift up leaves the right", -1, LSHIFT, false, SHIFT_R},
        {"an auto-repeat stays held", -1, RSHIFT, true, SHIFT_R},
        {"right shift up", -1, RSHIFT, false, 0},
        {"an up never seen going down", -1, LCTRL, false, 0},
        {"neutral shift with the right scan code", -1, side(0x10, 0x36, false), true, SHIFT_R},
        {"neutral ctrl, extended", -1, side(0x11, 0x1D, true), true, SHIFT_R | CTRL_R},
        {"neutral alt, extended", -1, side(0x12, 0x38, true), true, SHIFT_R | CTRL_R | ALT_R},
        {"install: nothing held any more", 0, 0, false, 0},
        // AltGr: the system's left Ctrl ahead of the right Alt is held too, for typing.
        {"altgr's ctrl", -1, side(0x11, 0x21D, false), true, CTRL_L},
        {"altgr", -1, side(0x12, 0x38, true), true, CTRL_L | ALT_R},
        {"desktop switch: released meanwhile", 0, 0, false, 0},
        {"install: held before the hook", ALT_L, 0, false, ALT_L},
        {"a letter with it", -1, KEY_A, true, ALT_L},
        {"its up, never seen going down", -1, LALT, false, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.sync >= 0) {
            modifiers.sync(static_cast<std::uint8_t>(step.sync));
        } else {
            modifiers.key(step.vk, step.down);
        }
        EXPECT_EQ(modifiers.held(), step.held);
    }
}

} // namespace
} // namespace vantrel
