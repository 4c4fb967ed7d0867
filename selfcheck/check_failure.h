#pragma once
// The self-check's expectations: each has a fixed message, and the first that fails ends the
// scripted run with that message.
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel {

// A failed expectation of the self-check run. `what()` is the expectation's fixed message,
// which may be empty.
class SelfCheckFailure : public std::runtime_error {
public:
    explicit SelfCheckFailure(const std::string& message) : std::runtime_error(message) {}
};

// Throws SelfCheckFailure(message) unless `condition` holds.
inline void expect(bool condition, std::string_view message = {}) {
    if (!condition) {
        throw SelfCheckFailure(std::string(message));
    }
}

// The report's "error" for a failure of the run: the fixed prefix, the step that was under
// way and the kind of failure on their own lines, and last the failure's message.
std::string describe_check_failure(std::string_view step, const std::exception& error);

} // namespace vantrel
