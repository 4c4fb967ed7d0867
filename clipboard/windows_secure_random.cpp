#include <limits>
#include <string>
#include <windows.h>
// bcrypt.h needs the types of windows.h.
#include "clipboard/secure_random.h"
#include "common/errors.h"

#include <bcrypt.h>

namespace vantrel {

void fill_secure_random(std::span<std::uint8_t> out) {
    if (out.size() > std::numeric_limits<ULONG>::max()) {
        throw SystemError("Could not read random bytes: too many requested");
    }
    const NTSTATUS status = BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(out.size()),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) {
        throw SystemError("Could not read random bytes (status " +
                              std::to_string(static_cast<unsigned long>(status)) + ")",
                          static_cast<unsigned long>(status));
    }
}

} // namespace vantrel
