#pragma once
// Test support for the Win32 clipboard tests and their helper program. Handles are void*
// so that users need no <windows.h>.
#include <string>

namespace vantrel::testing {

// A plain hidden top-level window, destroyed with this object: a real clipboard owner.
class HiddenWindow {
public:
    HiddenWindow();
    ~HiddenWindow();
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;
    void* hwnd() const { return hwnd_; }

private:
    void* hwnd_;
};

// A named manual-reset event, for handshakes between a test and its helper.
class NamedEvent {
public:
    explicit NamedEvent(const std::string& name);
    ~NamedEvent();
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;
    void set();
    // True when the event was set within `timeout_ms`; the calling thread's messages are
    // dispatched meanwhile, as a clipboard owner must.
    bool wait(unsigned long timeout_ms);

private:
    void* handle_;
};

// A name for a kernel object that no other test run uses.
std::string unique_name(const std::string& purpose);

} // namespace vantrel::testing
