#pragma once
// The threads that own windows or hooks (the input listeners, the tray, the clipboard's
// owner window): each has a message queue of its own from its first instruction, names
// itself, and tells its starter whether its setup succeeded. Only windows_*.cpp files
// include this header.
#include <windows.h>

#include <functional>
#include <thread>

namespace vantrel {

struct MessageThread {
    std::thread thread;
    DWORD id = 0; // for PostThreadMessageW

    // Posts WM_QUIT to the thread and waits for it to end. Does nothing when the thread is
    // not running or when called on the thread itself.
    void quit_and_join() noexcept;
};

// What runs on the thread: it calls `ready()` once its setup has succeeded, then usually
// dispatches messages until WM_QUIT.
using MessageThreadBody = std::function<void(const std::function<void()>& ready)>;

// Starts `body` on a new thread named `name` and returns once it has called `ready()`; a
// message posted to the thread from then on is never lost. When `body` throws (or returns)
// before `ready()`, the thread has ended and the failure is rethrown here. A failure after
// `ready()` is `body`'s to report: the helper drops it and the thread ends. Throws
// SystemError when the system cannot start a thread.
MessageThread start_message_thread(const char* name, MessageThreadBody body);

// Dispatches the calling thread's messages until WM_QUIT. False when GetMessageW failed; its
// error is then the thread's last error.
bool dispatch_until_quit();

} // namespace vantrel
