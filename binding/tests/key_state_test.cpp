#include "binding/key_state.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

constexpr std::uint16_t CAPS = 0x14, NUM = 0x90;

TEST(KeyboardState, HeldModifiersSetBothTheirOwnAndTheSideNeutralEntry) {
    const auto state = keyboard_state({SHIFT_R | CTRL_L | ALT_R, true, false});
    std::array<std::uint8_t, 256> expected{};
    for (const std::uint16_t vk : {0xA1, 0x10, 0xA2, 0x11, 0xA5, 0x12}) {
        expected[vk] = 0x80;
    }
    expected[CAPS] = 0x01;
    EXPECT_EQ(state, expected);
    EXPECT_EQ(keyboard_state({}), (std::array<std::uint8_t, 256>{}));
}

TEST(LockTracker, TogglesOnKeyDownsButNotOnRepeats) {
    LockTracker locks;
    locks.sync(false, false, true, false);
    const struct {
        std::uint16_t vk;
        bool down;
        bool caps, num;
    } steps[] = {
        {CAPS, true, true, true},   {CAPS, true, true, true}, // the repeat changes nothing
        {CAPS, false, true, true},  {0x41, true, true, true},  {CAPS, true, false, true},
        {CAPS, false, false, true}, {NUM, true, false, false}, {NUM, false, false, false},
    };
    for (const auto& step : steps) {
        locks.key(step.vk, step.down);
        EXPECT_EQ(locks.caps_lock(), step.caps);
        EXPECT_EQ(locks.num_lock(), step.num);
    }
    // Synced while Caps Lock is held: its next key-down is a repeat.
    locks.sync(true, true, false, false);
    locks.key(CAPS, true);
    EXPECT_TRUE(locks.caps_lock());
}

} // namespace
} // namespace vantrel
