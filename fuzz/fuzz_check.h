#pragma once
// What every fuzz target uses to report a broken invariant: libFuzzer records an abort as a
// crash, with the input that caused it.
#include <cstdlib>

namespace vantrel::fuzz {

inline void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace vantrel::fuzz
