#include "binding/key_names.h"

#include <array>

namespace vantrel {
namespace {

// Virtual-key codes used here (winuser.h values; this file stays portable).
constexpr std::uint16_t VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12;
constexpr std::uint16_t VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3,
                        VK_LMENU = 0xA4, VK_RMENU = 0xA5;
constexpr std::uint32_t RIGHT_SHIFT_SCAN = 0x36;
// The scan code Windows gives the left Ctrl it sends ahead of AltGr.
constexpr std::uint32_t ALTGR_CTRL_SCAN = 0x21D;

using NameTable = std::array<std::string_view, 256>;

constexpr NameTable make_names() {
    NameTable names{};
    names[0x08] = "backspace";
    names[0x09] = "tab";
    names[0x0C] = "clear";
    names[0x0D] = "enter";
    names[VK_SHIFT] = "shift_l";
    names[VK_CONTROL] = "ctrl_l";
    names[VK_MENU] = "alt_l";
    names[0x13] = "pause";
    names[0x14] = "caps_lock";
    names[0x1B] = "esc";
    names[0x20] = "space";
    names[0x21] = "page_up";
    names[0x22] = "page_down";
    names[0x23] = "end";
    names[0x24] = "home";
    names[0x25] = "left";
    names[0x26] = "up";
    names[0x27] = "right";
    names[0x28] = "down";
    names[0x2C] = "print_screen";
    names[0x2D] = "insert";
    names[0x2E] = "delete";
    names[0x2F] = "help";
    names[0x5B] = "cmd_l";
    names[0x5C] = "cmd_r";
    names[0x5D] = "menu";
    constexpr std::array<std::string_view, 24> function_keys{
        "f1",  "f2",  "f3",  "f4",  "f5",  "f6",  "f7",  "f8",  "f9",  "f10", "f11", "f12",
        "f13", "f14", "f15", "f16", "f17", "f18", "f19", "f20", "f21", "f22", "f23", "f24"};
    for (std::size_t i = 0; i < function_keys.size(); ++i) {
        names[0x70 + i] = function_keys[i];
    }
    names[0x90] = "num_lock";
    names[0x91] = "scroll_lock";
    names[VK_LSHIFT] = "shift_l";
    names[VK_RSHIFT] = "shift_r";
    names[VK_LCONTROL] = "ctrl_l";
    names[VK_RCONTROL] = "ctrl_r";
    names[VK_LMENU] = "alt_l";
    names[VK_RMENU] = "alt_r";
    // Browser and launch keys (0xA6 to 0xAC, 0xB4 to 0xB7) have no name: they bind by code.
    names[0xAD] = "media_volume_mute";
    names[0xAE] = "media_volume_down";
    names[0xAF] = "media_volume_up";
    names[0xB0] = "media_next";
    names[0xB1] = "media_previous";
    names[0xB2] = "media_stop";
    names[0xB3] = "media_play_pause";
    return names;
}

constexpr NameTable NAMES = make_names();

// The side-specific code for a side-neutral modifier code; other codes as they are.
std::uint16_t physical_code(std::uint16_t vk, std::uint32_t scan, bool extended) {
    switch (vk) {
    case VK_SHIFT:
        // Both Shift keys are unextended; only the scan code tells them apart.
        return (scan & 0xFF) == RIGHT_SHIFT_SCAN ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL:
        return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU:
        return extended ? VK_RMENU : VK_LMENU;
    default:
        return vk;
    }
}

} // namespace

std::string_view key_name(std::uint16_t vk) {
    return vk < NAMES.size() ? NAMES[vk] : "";
}

NamedKey name_key(std::uint16_t vk, std::uint32_t scan, bool extended) {
    const std::uint16_t code = physical_code(vk, scan, extended);
    return {key_name(code), code};
}

std::optional<NamedKey> KeyNamer::press(std::uint16_t vk, std::uint32_t scan,
                                        bool extended) noexcept {
    NamedKey key = name_key(vk, scan, extended);
    const bool altgr = after_altgr_ctrl_ && key.vk == VK_RMENU;
    after_altgr_ctrl_ = key.vk == VK_LCONTROL && scan == ALTGR_CTRL_SCAN;
    if (after_altgr_ctrl_) {
        return std::nullopt;
    }
    if (altgr) {
        key.name = "alt_gr";
    }
    return key;
}

} // namespace vantrel
