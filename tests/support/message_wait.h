#pragma once
// Waiting on a kernel object from a thread that owns windows.

namespace vantrel::testing {

// Waits for `handle` (a HANDLE) while dispatching this thread's messages; true when it was
// signalled within `timeout_ms`. A clipboard owner has to answer WM_DESTROYCLIPBOARD when
// another program empties the clipboard, or that program stalls (five seconds under Wine)
// waiting for it.
bool wait_dispatching_messages(void* handle, unsigned long timeout_ms);

} // namespace vantrel::testing
