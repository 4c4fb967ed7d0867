#pragma once
// A named manual-reset event, for handshakes between a test and a helper process.
#include "common/windows_handle.h"

#include <string>

namespace vantrel::testing {

class NamedEvent {
public:
    explicit NamedEvent(const std::string& name);
    void set();
    // True when the event was set within `timeout_ms`; the calling thread's messages are
    // dispatched meanwhile, as a clipboard owner must.
    bool wait(unsigned long timeout_ms);

private:
    UniqueHandle handle_;
};

// A name for a kernel object that no other test run uses.
std::string unique_name(const std::string& purpose);

} // namespace vantrel::testing
