#include "clipboard/secure_random.h"
#include "common/errors.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/random.h>

namespace vantrel {

void fill_secure_random(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = getrandom(out.data() + done, out.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int code = errno;
            throw SystemError(std::string("Could not read random bytes: ") + std::strerror(code),
                              static_cast<unsigned long>(code));
        }
        done += static_cast<std::size_t>(got);
    }
}

} // namespace vantrel
