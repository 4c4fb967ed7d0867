#include "common/windows_message_thread.h"

#include "common/errors.h"
#include "common/thread_name.h"

#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vantrel {

void MessageThread::quit_and_join() noexcept {
    if (!thread.joinable() || thread.get_id() == std::this_thread::get_id()) {
        return;
    }
    PostThreadMessageW(id, WM_QUIT, 0, 0);
    thread.join();
}

MessageThread start_message_thread(const char* name, MessageThreadBody body) {
    // Shared, so that neither side can free it while the other is still inside it.
    auto started = std::make_shared<std::promise<DWORD>>();
    std::future<DWORD> setup = started->get_future();
    MessageThread result;
    try {
        result.thread = std::thread([name, body = std::move(body), started] {
            name_this_thread(name);
            MSG message;
            // Makes the queue before anyone learns the thread's id.
            PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
            bool is_ready = false;
            try {
                body([&] {
                    is_ready = true;
                    started->set_value(GetCurrentThreadId());
                });
                if (!is_ready) {
                    throw std::logic_error(std::string("the ") + name +
                                           " thread ended before it was ready");
                }
            } catch (...) {
                if (!is_ready) {
                    started->set_exception(std::current_exception());
                }
            }
        });
    } catch (const std::system_error& e) {
        throw SystemError(std::string("Could not start the ") + name + " thread: " + e.what(),
                          static_cast<unsigned long>(e.code().value()));
    }
    try {
        result.id = setup.get();
    } catch (...) {
        result.thread.join();
        throw;
    }
    return result;
}

bool dispatch_until_quit() {
    MSG message;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            return true;
        }
        if (got == -1) {
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace vantrel
