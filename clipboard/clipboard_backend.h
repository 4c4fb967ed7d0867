#pragma once
// What the cleanup policy needs from a clipboard: a write that can mark its copy with an
// ownership token, and an emptying that happens only while the clipboard still holds that
// very copy. WindowsClipboard is the real one; tests drive the policy with their own.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vantrel {

inline constexpr std::size_t TOKEN_SIZE = 32;
using OwnershipToken = std::array<std::uint8_t, TOKEN_SIZE>;

// The answer of `clear_if_owned`. `busy`: nothing was decided, ask again later; `replaced`:
// the copy is provably gone; `cleared`: the clipboard was emptied.
enum class ClearResult { busy, replaced, cleared };

// "busy", "replaced" or "cleared".
std::string_view to_string(ClearResult result);

class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;

    // Replaces the clipboard contents with `dib` (CF_DIB bytes). With a token the copy also
    // carries the history/sync exclusion and the token itself. Gives the clipboard sequence
    // number read after the write; throws SystemError with a message for the user.
    virtual std::uint32_t write(std::span<const std::uint8_t> dib,
                                const std::optional<OwnershipToken>& token) = 0;

    // Empties the clipboard only if it still holds the copy that `write` gave `sequence` for
    // and that carries `token`. A recorded sequence of 0 identifies no copy.
    virtual ClearResult clear_if_owned(const OwnershipToken& token, std::uint32_t sequence) = 0;
};

} // namespace vantrel
