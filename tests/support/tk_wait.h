#pragma once
// How a Tk test waits: Tk's events are handled until a condition holds, never for a fixed
// time. What the next line reads decides the condition: a Tk value (size, focus, a widget's
// existence) needs Tk's pending work done; a pixel on the screen, the window mapped or the
// pointer's effect need a look at that very thing.
#include <chrono>
#include <functional>
#include <string>

#include "tests/support/wait_until.h"
#include "ui/tk/tk_interp.h"

namespace vantrel::testing {

// Every event Tk has ready handled and its idle work (layout, geometry, redraws) done, until
// nothing is left: what a check of a value Tk computes needs after a change.
// Not Tk's `update`: its loop takes each tick of the notifier's repeating timer for an event
// and, on a loaded machine, can go on for minutes (see TkInterp::process_pending).
inline void tk_drain(tk::TkInterp& tk) {
    tk.process_pending();
}

// Tk's events handled until `done` holds; false when it never does within `limit`.
inline bool tk_wait_until(tk::TkInterp& tk, const std::function<bool()>& done,
                          std::chrono::milliseconds limit = PATIENCE) {
    return wait_until(
        done, limit, [&] { tk_drain(tk); }, std::chrono::milliseconds(5));
}

// Until the toplevel `window` is on the screen (mapped and viewable) with its pending work
// done.
inline bool tk_wait_shown(tk::TkInterp& tk, const std::string& window) {
    return tk_wait_until(tk, [&] {
        return tk.call({"winfo", "ismapped", window}).as_int() == 1 &&
               tk.call({"winfo", "viewable", window}).as_int() == 1;
    });
}

// Tk kept running for `span`: only for a check that something does not happen, where `span`
// is a bound on its absence (past the time the thing is due), not a guess at the machine's
// speed; the caller says why in a comment.
inline void tk_run_for(tk::TkInterp& tk, std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    wait_until([&] { return std::chrono::steady_clock::now() >= until; }, span + span,
               [&] { tk_drain(tk); }, std::chrono::milliseconds(5));
}

} // namespace vantrel::testing
