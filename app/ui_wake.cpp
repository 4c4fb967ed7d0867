#include "app/ui_wake.h"

#include <utility>

namespace vantrel {
namespace {

// Made on the UI thread with ckalloc, since Tcl frees a serviced event with ckfree.
struct WakeEvent {
    Tcl_Event header;
    void* self;
};

} // namespace

UiWake::UiWake(std::function<void()> on_wake)
    : thread_(Tcl_GetCurrentThread()), on_wake_(std::move(on_wake)) {
    Tcl_CreateEventSource(&UiWake::setup, &UiWake::check, this);
}

UiWake::~UiWake() {
    Tcl_DeleteEventSource(&UiWake::setup, &UiWake::check, this);
    Tcl_DeleteEvents(&UiWake::is_ours, this);
}

void UiWake::wake() noexcept {
    woken_ = true;
    Tcl_ThreadAlert(thread_);
}

void UiWake::setup(ClientData data, int flags) {
    // A wake that came before the loop went to sleep: do not sleep.
    if ((flags & TCL_TIMER_EVENTS) && static_cast<UiWake*>(data)->woken_) {
        Tcl_Time now{0, 0};
        Tcl_SetMaxBlockTime(&now);
    }
}

void UiWake::check(ClientData data, int flags) {
    auto* self = static_cast<UiWake*>(data);
    // Cleared as the event is queued: a wake from now on queues another, so nothing put
    // while the function runs waits for a wake that never comes.
    if ((flags & TCL_TIMER_EVENTS) && self->woken_.exchange(false)) {
        auto* event = reinterpret_cast<WakeEvent*>(ckalloc(sizeof(WakeEvent)));
        event->header.proc = &UiWake::run_event;
        event->header.nextPtr = nullptr;
        event->self = self;
        Tcl_QueueEvent(&event->header, TCL_QUEUE_TAIL);
    }
}

int UiWake::run_event(Tcl_Event* event, int flags) {
    if (!(flags & TCL_TIMER_EVENTS)) {
        return 0; // left queued for a loop that services timers
    }
    auto* self = static_cast<UiWake*>(reinterpret_cast<WakeEvent*>(event)->self);
    try {
        self->on_wake_();
    } catch (...) {
        // Nothing unwinds through Tcl; the function reports its own failures.
    }
    return 1;
}

int UiWake::is_ours(Tcl_Event* event, ClientData self) {
    return event->proc == &UiWake::run_event && reinterpret_cast<WakeEvent*>(event)->self == self;
}

} // namespace vantrel
