// The controller under Wine with its real Tk root: the pump, the dispatcher and shutdown.
#include <gtest/gtest.h>

#include "app/plovik.h"
#include "common/program_dir.h"
#include "image/dib.h"
#include "runtime/json_file.h"
#include "tests/support/error_box.h"
#include "tests/support/temp_folder.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

namespace vantrel {
namespace {

namespace fs = std::filesystem;

class PlovikTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.emplace();
        dir_ = folder_->path();
        preferences_.emplace(dir_);
    }
    void TearDown() override { folder_.reset(); }
    std::unique_ptr<Plovik> make(std::optional<CommandLineOptions> smoke = std::nullopt) {
        return std::make_unique<Plovik>(*preferences_, nullptr, smoke,
                                        program_dir().parent_path() / "bin");
    }
    // Self-check options with a report in the test's folder.
    CommandLineOptions self_check(double hold_seconds) const {
        CommandLineOptions smoke;
        smoke.smoke_test = true;
        smoke.smoke_report = (dir_ / "report.json").string();
        smoke.smoke_hold_seconds = hold_seconds;
        return smoke;
    }
    std::optional<testing::TempFolder> folder_; // a fresh one per test
    fs::path dir_;
    std::optional<Preferences> preferences_;
};

TEST_F(PlovikTest, QuitFromAnotherThreadEndsRunAndRecordsBehindItAreHandled) {
    auto plovik = make();
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        plovik->post(QuitEvent{});
        plovik->post(TrayReadyEvent{}); // queued behind the quit: same pass
    });
    plovik->run();
    poster.join();
    EXPECT_TRUE(plovik->shutting_down);
    EXPECT_TRUE(plovik->tray_started);
    EXPECT_FALSE(plovik->root); // run destroyed the root
}

TEST_F(PlovikTest, ShutdownRunsOnceAndCancelsQueuedJobsWhileTheRunningOneFinishes) {
    auto plovik = make(self_check(600));

    std::promise<void> started, release;
    auto released = release.get_future().share();
    std::atomic<bool> running_done{false}, queued_ran{false};
    JobHandle running = plovik->worker->submit([&] {
        started.set_value();
        released.wait();
        running_done = true;
    });
    JobHandle queued = plovik->worker->submit([&] { queued_ran = true; });
    started.get_future().wait();

    plovik->post(QuitEvent{});
    plovik->run();
    EXPECT_TRUE(fs::exists(dir_ / "report.json")); // written first by shutdown
    EXPECT_EQ(queued.state(), JobHandle::State::cancelled);
    EXPECT_EQ(running.state(), JobHandle::State::running);

    fs::remove(dir_ / "report.json");
    plovik->shutdown(); // the second call does nothing: no new report
    EXPECT_FALSE(fs::exists(dir_ / "report.json"));

    release.set_value();
    plovik.reset(); // joins the worker: the running job has finished
    EXPECT_TRUE(running_done);
    EXPECT_FALSE(queued_ran);
    EXPECT_EQ(running.state(), JobHandle::State::done);
}

TEST_F(PlovikTest, SelfCheckHoldTimeEndsTheRunAfterWritingTheReport) {
    auto options = self_check(0.75);
    options.smoke_theme = "light";
    auto plovik = make(options);
    plovik->run();
    const auto report = read_json(dir_ / "report.json");
    ASSERT_TRUE(report);
    EXPECT_EQ((*report)["primary"], true);
    EXPECT_EQ((*report)["theme"], "light");
    EXPECT_EQ(preferences_->load_theme(), "light");
    EXPECT_EQ(plovik->palette.NOTICE, "#a82424");
    EXPECT_EQ((*report)["listenerCount"], 2);
    EXPECT_TRUE((*report)["binding"].is_null());
    EXPECT_EQ(report->count("error"), 0u);
}

// Runs the main loop for `ms`, then ends it (the controller itself keeps running).
void run_loop_for(Plovik& plovik, int ms) {
    tk::Timer stop = plovik.root->schedule(ms, [&] { plovik.root->quit(); });
    plovik.root->run();
}

// Runs the main loop until `done` holds, looking every 50 ms, for at most `timeout_ms`.
bool run_loop_until(Plovik& plovik, const std::function<bool()>& done, int timeout_ms = 20000) {
    for (int waited = 0; waited < timeout_ms && !done(); waited += 50) {
        run_loop_for(plovik, 50);
    }
    return done();
}

TEST_F(PlovikTest, TrayComesUpAndItsReadyEventIsHandled) {
    auto plovik = make();
    std::atomic<bool> stop{false};
    std::thread quitter([&] {
        for (int i = 0; i < 400 && !stop; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        plovik->post(QuitEvent{});
    });
    // The pump handles "tray_ready" on the UI thread; end the run once it has.
    tk::Timer watch;
    std::function<void()> look = [&] {
        if (plovik->tray_started) {
            stop = true;
        } else {
            watch = plovik->root->schedule(50, look);
        }
    };
    watch = plovik->root->schedule(50, look);
    plovik->run();
    quitter.join();
    EXPECT_TRUE(plovik->tray_started);
    EXPECT_FALSE(plovik->runtime_error);
}

TEST_F(PlovikTest, CleanupTickEmptiesTheClipboardOnceTheCopyHasExpired) {
    auto plovik = make();
    double now = 0;
    plovik->clipboard->set_clock([&now] { return now; });
    plovik->clipboard->set_enabled(true);
    plovik->clipboard->copy(image_to_dib(Image(PixelMode::rgb, 8, 6, Color{200, 10, 10})));
    constexpr std::uint32_t CF_DIB_FORMAT = 8;
    now = 599;
    run_loop_for(*plovik, 1500);
    EXPECT_TRUE(clipboard_has_format(CF_DIB_FORMAT)) << "emptied before its time";
    now = 601;
    EXPECT_TRUE(run_loop_until(*plovik, [&] { return !plovik->clipboard->pending(); }));
    EXPECT_FALSE(clipboard_has_format(CF_DIB_FORMAT));
}

TEST_F(PlovikTest, CleanupToggleSavesAndSwitchesOrPutsTheCheckboxBack) {
    auto plovik = make();
    ASSERT_FALSE(plovik->cleanup_enabled);
    plovik->root->set_var(plovik->cleanup_var, tk::TclObj(1));
    plovik->toggle_clipboard_cleanup();
    EXPECT_TRUE(plovik->cleanup_enabled);
    // The switch happens on the worker.
    EXPECT_TRUE(run_loop_until(*plovik, [&] { return plovik->clipboard->enabled(); }));
    EXPECT_TRUE(preferences_->load_clipboard_cleanup());

    // A folder where preferences.json should be: the save fails.
    fs::remove(preferences_->preferences_path());
    fs::create_directories(preferences_->preferences_path());
    testing::ErrorBoxWatcher boxes;
    plovik->root->set_var(plovik->cleanup_var, tk::TclObj(0));
    plovik->toggle_clipboard_cleanup(); // returns once the box is dismissed
    EXPECT_EQ(boxes.boxes_seen(), 1);
    EXPECT_EQ(boxes.last_text(),
              "Could not save clipboard cleanup. Check that the settings folder is writable.");
    EXPECT_TRUE(plovik->root->get_var(plovik->cleanup_var).as_bool());
    EXPECT_TRUE(plovik->cleanup_enabled);
    EXPECT_TRUE(plovik->clipboard->enabled());
}

} // namespace
} // namespace vantrel
