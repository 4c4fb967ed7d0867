// The cross-thread wake of the UI thread's Tcl event loop, with a real Tcl/Tk.
#include "app/ui_wake.h"
#include "common/program_dir.h"
#include "ui/tk/tk_interp.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>

namespace vantrel {
namespace {

class UiWakeTest : public ::testing::Test {
protected:
    // Test programs sit in tests/, the program and its libraries in bin/.
    tk::TkInterp tk{program_dir().parent_path() / "bin" / "lib"};
};

TEST_F(UiWakeTest, AWakeFromAnotherThreadRunsTheFunctionOnTheSleepingUiThread) {
    std::optional<std::thread::id> ran_on;
    UiWake wake([&] {
        ran_on = std::this_thread::get_id();
        tk.quit();
    });
    // Only the wake can end this loop: no timer of ours is pending but the guard against a
    // hang, which fails the test when it fires.
    bool timed_out = false;
    tk::Timer guard = tk.schedule(20000, [&] {
        timed_out = true;
        tk.quit();
    });
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the loop is asleep
        wake.wake();
    });
    tk.run();
    other.join();
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST_F(UiWakeTest, WakesBeforeTheFunctionRunsAreOneAndAPendingOneDiesWithTheWake) {
    int calls = 0;
    {
        UiWake wake([&] { ++calls; });
        for (int i = 0; i < 3; ++i) {
            wake.wake();
        }
        tk.process_pending();
        EXPECT_EQ(calls, 1);
        wake.wake();
        tk.process_pending();
        EXPECT_EQ(calls, 2);
        wake.wake(); // still pending as the wake goes
    }
    tk.process_pending();
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace vantrel
