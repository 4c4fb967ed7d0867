#pragma once
// Bytes from the operating system's cryptographic random source: BCryptGenRandom on
// Windows (windows_secure_random.cpp), getrandom elsewhere (posix_secure_random.cpp).
#include <cstdint>
#include <span>

namespace vantrel {

// Fills `out` completely; throws SystemError when the source fails.
void fill_secure_random(std::span<std::uint8_t> out);

} // namespace vantrel
