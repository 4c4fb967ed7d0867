#pragma once
// The failure kinds that callers tell apart. Every failure is an exception with a message.
#include <stdexcept>
#include <string>

namespace vantrel {

// The operating system refused a file, clipboard or kernel operation. `code` is the
// system's error code, or 0 for the program's own messages (clipboard failures).
class SystemError : public std::runtime_error {
public:
    explicit SystemError(const std::string& message, unsigned long code = 0)
        : std::runtime_error(message), code_(code) {}
    unsigned long code() const noexcept { return code_; }

private:
    unsigned long code_;
};

// A value to be saved is not acceptable ("Invalid screenshot binding", "Unknown theme").
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The wait for a running instance to exit ran out.
class InstanceTimeout : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The screenshot collection has no room; raised by its `add` only.
class CollectionFull : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vantrel
