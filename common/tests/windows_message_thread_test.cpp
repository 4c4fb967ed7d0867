// The thread helper and the hidden-window helper that every window- or hook-owning thread
// of the program is built on.
#include "common/errors.h"
#include "common/thread_name.h"
#include "common/windows_error.h"
#include "common/windows_message_thread.h"
#include "common/windows_message_window.h"
#include "tests/support/thread_names.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace vantrel {
namespace {

constexpr UINT WM_TEST = WM_APP + 7;

TEST(MessageThread, StartsNamedWithItsQueueAndEndsOnQuit) {
    std::atomic<int> seen{0};
    MessageThread thread =
        start_message_thread("test_thread", [&](const std::function<void()>& ready) {
            ready();
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                seen += message.message == WM_TEST;
            }
        });
    EXPECT_EQ(testing::thread_name(thread.id), "test_thread");
    // Posted at once after the start: the queue was there before the id was known.
    ASSERT_TRUE(PostThreadMessageW(thread.id, WM_TEST, 0, 0));
    thread.quit_and_join();
    EXPECT_FALSE(thread.thread.joinable());
    EXPECT_EQ(seen, 1);
    thread.quit_and_join(); // a second call does nothing
}

TEST(MessageThread, AFailedSetupIsRethrownAfterTheThreadEnded) {
    bool body_ended = false;
    try {
        start_message_thread("failing", [&](const std::function<void()>&) {
            struct Mark {
                bool& ended;
                ~Mark() { ended = true; }
            } mark{body_ended};
            SetLastError(ERROR_ACCESS_DENIED);
            throw_last_error("Could not set up");
        });
        ADD_FAILURE() << "started";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.code(), static_cast<unsigned long>(ERROR_ACCESS_DENIED));
        EXPECT_EQ(std::string(error.what()).rfind("Could not set up: ", 0), 0u) << error.what();
    }
    EXPECT_TRUE(body_ended);
    EXPECT_THROW(start_message_thread("quitter", [](const std::function<void()>&) {}),
                 std::logic_error);
}

TEST(MessageThread, TheCallingThreadCanNameItself) {
    name_this_thread("renamed_test");
    EXPECT_EQ(testing::thread_name(GetCurrentThreadId()), "renamed_test");
}

TEST(MessageWindow, TheHandlerAnswersAndWhatItThrowsStopsAtTheEdge) {
    std::string failure;
    MessageWindow window(
        L"Vantrel.MessageWindowTest", MessageWindow::Kind::message_only,
        [](HWND, UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_TEST) {
                return std::nullopt;
            }
            if (wparam == 1) {
                throw std::runtime_error("the handler failed");
            }
            return 42;
        },
        [&](const char* what) { failure = what; });
    ASSERT_NE(window.get(), nullptr);
    EXPECT_EQ(SendMessageW(window.get(), WM_TEST, 0, 0), 42);
    EXPECT_EQ(SendMessageW(window.get(), WM_TEST, 1, 0), 0);
    EXPECT_EQ(failure, "the handler failed");
    // Unhandled messages get the default answer: a message-only window has no text.
    EXPECT_EQ(SendMessageW(window.get(), WM_GETTEXTLENGTH, 0, 0), 0);

    // A second window of the class finds it registered.
    MessageWindow second(L"Vantrel.MessageWindowTest", MessageWindow::Kind::top_level, {}, {},
                         L"second");
    EXPECT_EQ(SendMessageW(second.get(), WM_GETTEXTLENGTH, 0, 0), 6);
    const HWND first = window.get();
    window.destroy();
    EXPECT_FALSE(IsWindow(first));
    window.destroy();
}

} // namespace
} // namespace vantrel
