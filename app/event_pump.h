#pragma once
// One pass of the controller's pump: every record on the queue is handed to `handle`, also
// records put there during the pass and those behind one that started the shutdown. A
// handler that throws is reported through `failed` and the pass goes on.
#include "app/event_queue.h"

#include <exception>
#include <string>
#include <string_view>

namespace vantrel {

template <class Event, class Handle, class Failed>
void drain_events(EventQueue<Event>& events, Handle&& handle, Failed&& failed) {
    while (auto event = events.try_take()) {
        try {
            handle(*event);
        } catch (const std::exception& error) {
            failed(*event, error);
        }
    }
}

// The console line of a failed handler: "Vantrel: shoot failed: <error>".
inline std::string handler_failure_line(std::string_view kind, std::string_view error) {
    std::string line = "Vantrel: ";
    line += kind;
    line += " failed: ";
    line += error;
    return line;
}

} // namespace vantrel
