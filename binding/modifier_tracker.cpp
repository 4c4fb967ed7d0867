#include "binding/modifier_tracker.h"

namespace vantrel {

void ModifierTracker::key(std::uint16_t vk, bool down) noexcept {
    for (std::size_t bit = 0; bit < MODIFIER_KEYS.size(); ++bit) {
        if (vk == MODIFIER_KEYS[bit]) {
            const auto flag = static_cast<std::uint8_t>(1u << bit);
            held_ = down ? static_cast<std::uint8_t>(held_ | flag)
                         : static_cast<std::uint8_t>(held_ & ~flag);
            return;
        }
    }
}

} // namespace vantrel
