#pragma once
// Another program holding the clipboard open: the clipboard tests' helper process
// (windows_clipboard_helper.exe, beside the test programs) in its "hold" mode.
#include "tests/support/child_process.h"
#include "tests/support/windows_named_event.h"

#include <string>

namespace vantrel::testing {

// Starts the helper and returns once it has the clipboard open; it keeps it open until
// `release` or the end of the scope. Throws SystemError when the helper does not take it.
class ClipboardHeldOpen {
public:
    ClipboardHeldOpen();
    ~ClipboardHeldOpen() { release(); }
    ClipboardHeldOpen(const ClipboardHeldOpen&) = delete;
    ClipboardHeldOpen& operator=(const ClipboardHeldOpen&) = delete;

    // Lets go and waits for the helper to end.
    void release();
    // Tells the helper to close the clipboard, without waiting for it; any thread.
    void let_go() { release_event_.set(); }

private:
    std::string ready_;
    std::string release_;
    NamedEvent ready_event_;
    NamedEvent release_event_;
    ChildProcess helper_;
};

} // namespace vantrel::testing
