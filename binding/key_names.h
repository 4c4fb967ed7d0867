#pragma once
// The names the keyboard listener gives to special keys, by Windows virtual-key code. Names
// are stored in button.json and compared exactly, so this table never changes meaning: a
// name, once given to a key, stays that key's name.
//
// Left-hand modifiers report the side-specific name (`ctrl_l`, `alt_l`, `shift_l`,
// `cmd_l`), never the plain alias. Right Alt reports `alt_gr` when the system sends it as
// AltGr (with its synthesized left Ctrl in front), `alt_r` otherwise.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrel {

// A key press as the listener names it: the special key's name, empty for a key without
// one, and the code of the physical key (side-specific for Shift, Ctrl and Alt).
struct NamedKey {
    std::string_view name;
    std::uint16_t vk = 0;

    friend bool operator==(const NamedKey&, const NamedKey&) = default;
};

// The name of `vk` as it stands, empty for keys without one. Side-neutral codes (VK_SHIFT,
// VK_CONTROL, VK_MENU) give the left-hand name here; `name_key` resolves their side.
std::string_view key_name(std::uint16_t vk);

// Names one key-down from a low-level keyboard hook. `scan` and `extended` come from the
// hook; they tell the side of a side-neutral code, which injected input can carry.
NamedKey name_key(std::uint16_t vk, std::uint32_t scan, bool extended);

// Names the key-downs of one keyboard hook in order. It remembers one thing between calls:
// whether the previous key-down was the left Ctrl that Windows synthesizes ahead of AltGr.
class KeyNamer {
public:
    // Nothing for that synthesized Ctrl: the user pressed AltGr, not Ctrl, and the AltGr
    // press itself follows at once.
    std::optional<NamedKey> press(std::uint16_t vk, std::uint32_t scan, bool extended) noexcept;

private:
    bool after_altgr_ctrl_ = false;
};

} // namespace vantrel
