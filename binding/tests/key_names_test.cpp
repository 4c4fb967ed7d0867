#include "binding/binding_model.h"
#include "binding/key_names.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace vantrel {
namespace {

// Every name the table gives, by code. Names are stored in button.json: a change to this
// list breaks saved bindings, so it is spelled out in full rather than derived.
const std::map<int, std::string> EXPECTED_NAMES{
    {0x08, "backspace"},
    {0x09, "tab"},
    {0x0C, "clear"},
    {0x0D, "enter"},
    {0x10, "shift_l"},
    {0x11, "ctrl_l"},
    {0x12, "alt_l"},
    {0x13, "pause"},
    {0x14, "caps_lock"},
    {0x1B, "esc"},
    {0x20, "space"},
    {0x21, "page_up"},
    {0x22, "page_down"},
    {0x23, "end"},
    {0x24, "home"},
    {0x25, "left"},
    {0x26, "up"},
    {0x27, "right"},
    {0x28, "down"},
    {0x2C, "print_screen"},
    {0x2D, "insert"},
    {0x2E, "delete"},
    {0x2F, "help"},
    {0x5B, "cmd_l"},
    {0x5C, "cmd_r"},
    {0x5D, "menu"},
    {0x70, "f1"},
    {0x71, "f2"},
    {0x72, "f3"},
    {0x73, "f4"},
    {0x74, "f5"},
    {0x75, "f6"},
    {0x76, "f7"},
    {0x77, "f8"},
    {0x78, "f9"},
    {0x79, "f10"},
    {0x7A, "f11"},
    {0x7B, "f12"},
    {0x7C, "f13"},
    {0x7D, "f14"},
    {0x7E, "f15"},
    {0x7F, "f16"},
    {0x80, "f17"},
    {0x81, "f18"},
    {0x82, "f19"},
    {0x83, "f20"},
    {0x84, "f21"},
    {0x85, "f22"},
    {0x86, "f23"},
    {0x87, "f24"},
    {0x90, "num_lock"},
    {0x91, "scroll_lock"},
    {0xA0, "shift_l"},
    {0xA1, "shift_r"},
    {0xA2, "ctrl_l"},
    {0xA3, "ctrl_r"},
    {0xA4, "alt_l"},
    {0xA5, "alt_r"},
    {0xAD, "media_volume_mute"},
    {0xAE, "media_volume_down"},
    {0xAF, "media_volume_up"},
    {0xB0, "media_next"},
    {0xB1, "media_previous"},
    {0xB2, "media_stop"},
    {0xB3, "media_play_pause"},
};

TEST(KeyNames, TableIsExactlyTheStableList) {
    for (int vk = 0; vk <= 0x1FF; ++vk) {
        const auto expected = EXPECTED_NAMES.find(vk);
        EXPECT_EQ(key_name(static_cast<std::uint16_t>(vk)),
                  expected == EXPECTED_NAMES.end() ? "" : expected->second)
            << "vk 0x" << std::hex << vk;
    }
}

TEST(KeyNames, EveryDisplayNameIsReportedExceptTheUnchosenAliases) {
    // The left-hand keys report the `_l` names; the plain aliases are never reported.
    const std::string unchosen[] = {"cmd", "alt", "ctrl", "shift"};
    for (const auto& row : KEY_NAMES) {
        const bool alias =
            std::find(std::begin(unchosen), std::end(unchosen), row.name) != std::end(unchosen);
        // alt_gr comes from the AltGr sequence, not from the table.
        const bool reported =
            row.name == "alt_gr" ||
            std::any_of(EXPECTED_NAMES.begin(), EXPECTED_NAMES.end(),
                        [&](const auto& entry) { return entry.second == row.name; });
        EXPECT_NE(alias, reported) << row.name;
    }
    for (const auto& [vk, name] : EXPECTED_NAMES) {
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || c == '_' || (c >= '0' && c <= '9');
        })) << name;
    }
}

TEST(KeyNames, SideNeutralCodesResolveToThePhysicalKey) {
    const struct {
        std::uint16_t vk;
        std::uint32_t scan;
        bool extended;
        NamedKey expected;
    } cases[] = {
        {0x11, 0x1D, false, {"ctrl_l", 0xA2}},
        {0x11, 0x1D, true, {"ctrl_r", 0xA3}},
        {0x12, 0x38, false, {"alt_l", 0xA4}},
        {0x12, 0x38, true, {"alt_r", 0xA5}},
        {0x10, 0x2A, false, {"shift_l", 0xA0}},
        {0x10, 0x36, false, {"shift_r", 0xA1}},
        {0x10, 0, false, {"shift_l", 0xA0}},
        // Side-specific codes stay as they are, whatever the flags say.
        {0xA3, 0x1D, true, {"ctrl_r", 0xA3}},
        {0xA1, 0x36, false, {"shift_r", 0xA1}},
        {0x2C, 0x37, true, {"print_screen", 0x2C}},
        {0x0D, 0x1C, true, {"enter", 0x0D}},
        {0x41, 0x1E, false, {"", 0x41}},
        {0xA6, 0x6A, true, {"", 0xA6}},
        {0x1234, 0, false, {"", 0x1234}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(name_key(c.vk, c.scan, c.extended), c.expected) << "vk 0x" << std::hex << c.vk;
    }
}

TEST(KeyNamer, AltGrDropsItsSynthesizedCtrlAndIsNamedAltGr) {
    KeyNamer namer;
    // AltGr held down: each repeat is the synthesized Ctrl, then right Alt again.
    for (int repeat = 0; repeat < 2; ++repeat) {
        EXPECT_EQ(namer.press(0xA2, 0x21D, false), std::nullopt);
        EXPECT_EQ(namer.press(0xA5, 0x38, true), (NamedKey{"alt_gr", 0xA5}));
    }
    // Without the synthesized Ctrl in front, right Alt is right Alt...
    EXPECT_EQ(namer.press(0xA5, 0x38, true), (NamedKey{"alt_r", 0xA5}));
    // ...and so it is after a real left Ctrl.
    EXPECT_EQ(namer.press(0xA2, 0x1D, false), (NamedKey{"ctrl_l", 0xA2}));
    EXPECT_EQ(namer.press(0xA5, 0x38, true), (NamedKey{"alt_r", 0xA5}));
    // A synthesized Ctrl followed by another key names that key plainly.
    EXPECT_EQ(namer.press(0xA2, 0x21D, false), std::nullopt);
    EXPECT_EQ(namer.press(0x51, 0x10, false), (NamedKey{"", 0x51}));
    EXPECT_EQ(namer.press(0xA5, 0x38, true), (NamedKey{"alt_r", 0xA5}));
}

} // namespace
} // namespace vantrel
