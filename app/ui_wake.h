#pragma once
// Wakes the UI thread's Tcl event loop from any thread, so that a function runs there soon as
// a Tcl event: what lets the controller's pump sleep while nothing is queued. Wakes that come
// before the function has run are one.
#include "ui/tk/tk_headers.h"

#include <atomic>
#include <functional>

namespace vantrel {

class UiWake {
public:
    // On the UI thread once Tcl has started there. Its event loop runs `on_wake` where it
    // would run a Tcl timer: from the event loop, nested loops (a modal box) included.
    explicit UiWake(std::function<void()> on_wake);
    // On the UI thread, once every thread that wakes it has stopped: a wake not yet run is
    // dropped.
    ~UiWake();
    UiWake(const UiWake&) = delete;
    UiWake& operator=(const UiWake&) = delete;

    // Any thread. Sets a flag and posts the notifier's window a message: no lock that the UI
    // thread holds, no allocation, no wait.
    void wake() noexcept;

private:
    static void setup(ClientData self, int flags);
    static void check(ClientData self, int flags);
    static int run_event(Tcl_Event* event, int flags);
    static int is_ours(Tcl_Event* event, ClientData self);

    const Tcl_ThreadId thread_;
    std::function<void()> on_wake_;
    std::atomic<bool> woken_{false};
};

} // namespace vantrel
