// The controller's capture under Wine with its real Tk root, overlay, worker and clipboard,
// the grab replaced by flat images of the virtual screen's size: the failure boxes, stale
// results, every outcome of a copy, and a copy that is under way when the program stops.
#include "app/tests/plovik_capture_fixture.h"
#include "capture/local_time.h"
#include "capture/windows_dpi.h"
#include "clipboard/windows_clipboard.h"
#include "common/errors.h"
#include "image/compose.h"
#include "tests/support/error_box.h"
#include "tests/support/test_images.h"
#include "tests/support/wait_until.h"
#include "tests/support/windows_clipboard_holder.h"
#include "tests/support/windows_shell_recorder.h"
#include "tests/support/windows_test_window.h"
#include "tests/support/windows_tray_probe.h"
#include "tray/icon_drawing.h"

#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace vantrel {
namespace {

using namespace plovik_testing;

constexpr Color TEAL{20, 160, 150, 255};
constexpr std::uint32_t CF_DIB_FORMAT = 8;
const std::string HELD_OPEN = "Another program is holding the clipboard open";

TEST_F(PlovikCaptureTest, AFailedGrabEndsTheCaptureWithOneBox) {
    In::capture(*plovik_).grabber.set_grab_all(
        []() -> Image { throw SystemError("the screen is locked"); });
    testing::ErrorBoxWatcher boxes;
    plovik_->post(ShootEvent{});
    ASSERT_TRUE(run_loop_until(*plovik_, [&] { return boxes.boxes_seen() > 0; }));
    run_loop_for(*plovik_, 200); // a second box would show now
    EXPECT_EQ(boxes.boxes_seen(), 1);
    EXPECT_EQ(boxes.last_text(), "Could not capture the screen.\n\nthe screen is locked");
    EXPECT_FALSE(busy());
    EXPECT_FALSE(overlay_showing());

    grab_with(ORANGE); // the next shortcut starts a capture again
    EXPECT_TRUE(select());
}

TEST_F(PlovikCaptureTest, StaleResultsAreDroppedAndAFailedShowingEndsTheCaptureWithABox) {
    // The grab waits, so that the capture stays in Grabbing while the records arrive.
    std::promise<void> go;
    std::shared_future<void> gone = go.get_future().share();
    const Size size{screen_.width, screen_.height};
    In::capture(*plovik_).grabber.set_grab_all([gone, size] {
        gone.wait();
        return Image(PixelMode::rgb, size.width, size.height, ORANGE);
    });
    testing::ErrorBoxWatcher boxes;
    plovik_->post(ShootEvent{});
    In::pump(*plovik_);
    ASSERT_TRUE(busy());
    const std::uint64_t current = In::capture(*plovik_).capture_generation;
    const Image flat(PixelMode::rgb, size.width, size.height, TEAL);

    plovik_->post(CaptureReadyEvent{GrabResult{current - 1, flat, flat, {}, 1.0}});
    plovik_->post(CaptureFailedEvent{GrabFailure{current - 1, "an older capture failed"}});
    plovik_->post(ShootEvent{}); // busy: starts nothing
    run_loop_for(*plovik_, 200);
    EXPECT_FALSE(overlay_showing());
    EXPECT_EQ(boxes.boxes_seen(), 0);
    EXPECT_TRUE(busy());
    EXPECT_EQ(In::capture(*plovik_).capture_generation, current);

    // A current result whose images do not fit the screen cannot be shown.
    const Image small(PixelMode::rgb, 8, 8, TEAL);
    plovik_->post(CaptureReadyEvent{GrabResult{current, small, small, {}, 1.0}});
    ASSERT_TRUE(run_loop_until(*plovik_, [&] { return boxes.boxes_seen() > 0; }));
    EXPECT_EQ(boxes.last_text(), "Could not show the selection.\n\nthe overlay's images do not "
                                 "have the virtual screen's size");
    EXPECT_FALSE(busy());

    // The real grab of the capture that has been torn down arrives late: nothing shows.
    go.set_value();
    run_loop_for(*plovik_, 500);
    EXPECT_FALSE(overlay_showing());
    EXPECT_FALSE(busy());
    EXPECT_EQ(boxes.boxes_seen(), 1);
}

TEST_F(PlovikCaptureTest, CancelsAndClosesLeaveTheProgramIdleWithNothingCopied) {
    auto& session = In::collection(*plovik_).session;
    const struct Way {
        const char* name;
        std::function<void(Plovik&)> act; // with the overlay showing
        bool multi_after;                 // multi-screenshot mode, on before
    } ways[] = {
        // As when the button went down before the overlay showed.
        {"a release without a press",
         [&](Plovik& p) {
             In::root(p).call({"event", "generate", In::capture(p).overlay->window(),
                               "<ButtonRelease-1>", "-x", "5", "-y", "5", "-rootx", "5", "-rooty",
                               "5"});
         },
         true},
        {"a click",
         [&](Plovik& p) {
             In::release(p, ScreenPoint{50, 50}, ScreenPoint{50, 50});
         },
         true},
        {"the window's close", [](Plovik& p) { p.close_settings(); }, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        session.set_enabled(true);
        const DWORD sequence = GetClipboardSequenceNumber();
        ASSERT_TRUE(select());
        way.act(*plovik_);
        run_loop_for(*plovik_, 200);
        EXPECT_FALSE(overlay_showing());
        EXPECT_FALSE(busy());
        EXPECT_EQ(session.enabled(), way.multi_after);
        EXPECT_EQ(GetClipboardSequenceNumber(), sequence) << "something was copied";
    }

    // Closing while the grab is still under way: the grab's result shows nothing.
    session.set_enabled(true);
    plovik_->post(ShootEvent{});
    In::pump(*plovik_);
    plovik_->close_settings();
    run_loop_for(*plovik_, 500);
    EXPECT_FALSE(overlay_showing());
    EXPECT_FALSE(busy());
    EXPECT_FALSE(session.enabled());
}

// Calls `on_hidden` on this thread as soon as a window of it has been hidden, in the middle of
// whatever call hid it.
class HideWatch {
public:
    explicit HideWatch(std::function<void()> on_hidden) : on_hidden_(std::move(on_hidden)) {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, &HideWatch::procedure, nullptr,
                                  GetCurrentThreadId());
    }
    ~HideWatch() {
        if (hook_) {
            UnhookWindowsHookEx(hook_);
        }
        current_ = nullptr;
    }
    HideWatch(const HideWatch&) = delete;
    HideWatch& operator=(const HideWatch&) = delete;
    bool installed() const { return hook_ != nullptr; }

private:
    static LRESULT CALLBACK procedure(int code, WPARAM wparam, LPARAM lparam) {
        const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
        if (code == HC_ACTION && current_ && call->message == WM_WINDOWPOSCHANGED &&
            (reinterpret_cast<const WINDOWPOS*>(call->lParam)->flags & SWP_HIDEWINDOW)) {
            current_->on_hidden_();
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }
    static inline HideWatch* current_ = nullptr;
    std::function<void()> on_hidden_;
    HHOOK hook_ = nullptr;
};

TEST_F(PlovikCaptureTest, AShortcutPressedOnceTheOverlayIsGoneStartsTheNextCapture) {
    // The listener judges a press on its own thread while the UI thread may still be inside
    // the teardown: a press made as soon as the overlay has left the screen must find the
    // program idle, whatever ended the capture.
    In::binding(*plovik_).cfg.store(std::make_shared<const Binding>(Binding::key("print_screen")));
    const struct Way {
        const char* name;
        const char* event;
    } ways[] = {{"Escape", "<Escape>"}, {"a right click", "<Button-3>"}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(select());
        bool busy_when_hidden = false;
        {
            const HideWatch watch([&] {
                busy_when_hidden = busy_when_hidden || busy();
                In::press(*plovik_, KeyPress{"print_screen", "", VK_SNAPSHOT});
            });
            ASSERT_TRUE(watch.installed());
            In::root(*plovik_).call(
                {"event", "generate", In::capture(*plovik_).overlay->window(), way.event});
        }
        EXPECT_FALSE(busy_when_hidden);
        EXPECT_TRUE(run_loop_until(*plovik_, [&] { return overlay_showing(); }))
            << "the press went unanswered";
        plovik_->close_settings(); // ends this capture for the next way
        run_loop_for(*plovik_, 100);
        ASSERT_FALSE(busy());
    }
}

TEST_F(PlovikCaptureTest, MultiScreenshotCapturesAreNumberedTimedAndOnTheClipboard) {
    auto& collection = In::collection(*plovik_);
    collection.session.set_enabled(true);
    const auto before = std::chrono::system_clock::now();
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const Color colour{static_cast<std::uint8_t>(40 * n), 120, 60, 255};
        grab_with(colour);
        ASSERT_TRUE(copy({40, 40}, {160, 120}));
        ASSERT_EQ(collection.session.items().size(), static_cast<std::size_t>(n));
        const Capture& record = *collection.session.items().back();
        EXPECT_EQ(record.number, n);
        EXPECT_EQ(record.image.size(), (Size{120, 80}));
        EXPECT_EQ(record.image.pixel(0, 0), colour);
        EXPECT_EQ(record.thumbnail.size(), (Size{120, 80}));
        EXPECT_EQ(In::look(*plovik_).toast, "Screenshot " + std::to_string(n) + " copied");
        const auto clip = clipboard_image();
        ASSERT_TRUE(clip);
        EXPECT_TRUE(testing::same_pixels(*clip, record.image));
    }
    const auto after = std::chrono::system_clock::now();
    for (const CaptureRecord& record : collection.session.items()) {
        EXPECT_EQ(record->captured_at.utc_offset, local_time_now().utc_offset);
        EXPECT_GE(record->captured_at.utc, before);
        EXPECT_LE(record->captured_at.utc, after);
    }
    EXPECT_EQ(collection.collection_page, 1); // the fourth preview opens the second page
    EXPECT_EQ(In::look(*plovik_).hint, HomeRefresh{});
    const auto& metrics = In::capture(*plovik_).capture_metrics;
    for (const char* key : {"grabAndDimMs", "presentMs", "cropAndCopyMs"}) {
        EXPECT_TRUE(metrics.contains(key)) << key;
    }
}

TEST_F(PlovikCaptureTest, EveryOutcomeOfACopy) {
    const std::string off_screen = "that selection was off screen";
    const auto full_after_one = capture_charge({120, 80}, {120, 80});
    const struct Row {
        const char* situation;
        bool multi;
        std::function<void(PlovikCaptureTest&)> run; // the copy, up to its end
        std::size_t records;
        std::optional<std::string> warning;
        std::optional<std::string> toast;
        std::optional<std::string> box;
        std::optional<Color> on_clipboard;   // of a 120 x 80 crop
        std::optional<std::wstring> balloon; // of the tray icon: the window is not open
    } rows[] = {
        {"plain capture", false,
         [](auto& t) {
             ASSERT_TRUE(t.copy({40, 40}, {160, 120}));
         },
         0, std::nullopt, "Copied", std::nullopt, ORANGE, L"Copied 120 \u00d7 80"},
        {"plain capture without a tray icon", false,
         [](auto& t) {
             In::tray_started(*t.plovik_) = false;
             ASSERT_TRUE(t.copy({40, 40}, {160, 120}));
         },
         0, std::nullopt, "Copied", std::nullopt, ORANGE, std::nullopt},
        {"multi-screenshot capture", true,
         [](auto& t) {
             ASSERT_TRUE(t.copy({40, 40}, {160, 120}));
         },
         1, std::nullopt, "Screenshot 1 copied", std::nullopt, ORANGE, std::nullopt},
        {"collection full", true,
         [&](auto& t) {
             In::collection(*t.plovik_).session = CaptureSession(full_after_one);
             In::collection(*t.plovik_).session.set_enabled(true);
             ASSERT_TRUE(t.copy({40, 40}, {160, 120}));
             t.grab_with(TEAL);
             ASSERT_TRUE(t.copy({40, 40}, {160, 120}));
         },
         1, std::string(COLLECTION_FULL_MESSAGE), "Copied", std::nullopt, TEAL,
         L"Copied 120 \u00d7 80"},
        {"collection switched off meanwhile", true,
         [](auto& t) {
             ASSERT_TRUE(t.select());
             In::release(*t.plovik_, ScreenPoint{40, 40}, ScreenPoint{160, 120});
             In::collection(*t.plovik_).session.set_enabled(false);
             ASSERT_TRUE(run_loop_until(*t.plovik_, [&] { return !t.busy(); }));
         },
         0, std::nullopt, "Copied", std::nullopt, ORANGE, L"Copied 120 \u00d7 80"},
        {"cutting failed", false,
         [](auto& t) {
             ASSERT_TRUE(t.copy({-500, -500}, {-400, -400}));
         },
         0, "Could not copy. " + off_screen, std::nullopt, "Could not copy that.\n\n" + off_screen,
         std::nullopt, std::nullopt},
        {"clipboard write failed, plain capture", false,
         [](auto& t) {
             testing::ClipboardHeldOpen held;
             ASSERT_TRUE(t.copy({40, 40}, {160, 120}));
         },
         0, "Could not copy. " + HELD_OPEN, std::nullopt, "Could not copy that.\n\n" + HELD_OPEN,
         std::nullopt, std::nullopt},
        {"clipboard write failed, multi-screenshot capture", true,
         [](auto& t) {
             testing::ClipboardHeldOpen held;
             ASSERT_TRUE(t.copy({40, 40}, {160, 120}));
         },
         1, "Could not copy. " + HELD_OPEN, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"re-copy", false,
         [](auto& t) {
             In::capture(*t.plovik_).copy_number = 7;
             t.plovik_->post(CopyDoneEvent{});
             In::pump(*t.plovik_);
         },
         0, std::nullopt, "Screenshot 7 copied", std::nullopt, std::nullopt, std::nullopt},
        {"re-copy failed", false,
         [](auto& t) {
             In::capture(*t.plovik_).copy_number = 7;
             CopyResult failed;
             failed.error = HELD_OPEN;
             t.plovik_->post(CopyDoneEvent{failed});
             In::pump(*t.plovik_);
         },
         0, "Could not copy. " + HELD_OPEN, std::nullopt, "Could not copy that.\n\n" + HELD_OPEN,
         std::nullopt, std::nullopt},
    };
    // The tray's calls go to a stand-in shell: what a balloon would show is read there.
    testing::ShellRecorder shell(false);
    In::tray(*plovik_) =
        std::make_unique<WindowsTray>([](int side) { return TrayIconPixels::of(draw_icon(side)); },
                                      "Not set", [](TrayEvent) {}, shell.shell());
    ASSERT_TRUE(testing::wait_until([&] { return !shell.calls(NIM_ADD).empty(); }));
    const auto balloons = [&] { return shell.balloons(); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.situation);
        In::tray_started(*plovik_) = true;
        const std::size_t balloons_before = balloons().size();
        auto& collection = In::collection(*plovik_);
        collection.session = CaptureSession();
        collection.session.set_enabled(row.multi);
        In::look(*plovik_).hint = {};
        In::look(*plovik_).toast.reset();
        grab_with(ORANGE);
        empty_clipboard();
        testing::ErrorBoxWatcher boxes;

        row.run(*this);
        run_loop_for(*plovik_, 100);
        EXPECT_FALSE(busy());
        EXPECT_FALSE(In::capture(*plovik_).copy_in_progress);
        EXPECT_FALSE(In::capture(*plovik_).copy_number);
        EXPECT_EQ(collection.session.items().size(), row.records);
        EXPECT_EQ(In::look(*plovik_).hint.warning, row.warning);
        EXPECT_EQ(In::look(*plovik_).toast, row.toast);
        EXPECT_EQ(boxes.boxes_seen(), row.box ? 1 : 0);
        if (row.box) {
            EXPECT_EQ(boxes.last_text(), *row.box);
        }
        // A title change behind any balloon: once the tray has made it, the balloon is made.
        const std::size_t titles = shell.calls(NIM_MODIFY).size() - balloons().size();
        In::tray(*plovik_)->set_title(row.situation);
        ASSERT_TRUE(testing::wait_until(
            [&] { return shell.calls(NIM_MODIFY).size() - balloons().size() > titles; }));
        const auto made = balloons();
        const std::vector<std::wstring> expected =
            row.balloon ? std::vector<std::wstring>{*row.balloon} : std::vector<std::wstring>{};
        EXPECT_EQ(std::vector<std::wstring>(
                      made.begin() + static_cast<std::ptrdiff_t>(balloons_before), made.end()),
                  expected);
        if (row.on_clipboard) {
            const auto clip = clipboard_image();
            ASSERT_TRUE(clip) << "nothing on the clipboard";
            EXPECT_TRUE(
                testing::same_pixels(*clip, Image(PixelMode::rgb, 120, 80, *row.on_clipboard)));
        }
    }
}

TEST_F(PlovikCaptureTest, ACopyUnderWayWhenTheProgramStopsSkipsItsWrite) {
    // A grab at four times the screen's size each way, as at 400% scaling: the crop of the
    // whole screen and its preview keep the job busy while the stop comes.
    const Size big{screen_.width * 4, screen_.height * 4};
    In::capture(*plovik_).grabber.set_grab_all(
        [big] { return Image(PixelMode::rgb, big.width, big.height, ORANGE); });
    In::collection(*plovik_).session.set_enabled(true);
    copy_image_to_clipboard(Image(PixelMode::rgb, 4, 4, TEAL)); // another program's copy
    const DWORD sequence = GetClipboardSequenceNumber();

    ASSERT_TRUE(select());
    const auto released = std::chrono::steady_clock::now();
    In::release(*plovik_, ScreenPoint{screen_.x, screen_.y},
                ScreenPoint{screen_.x + screen_.width, screen_.y + screen_.height});
    // The stop comes once the worker runs the job: a job still waiting would be cancelled.
    const auto& job = In::capture(*plovik_).copy_job;
    ASSERT_TRUE(job);
    ASSERT_TRUE(testing::wait_until([&] { return job->state() != JobHandle::State::pending; },
                                    testing::PATIENCE, {}, std::chrono::milliseconds(1)));
    const std::chrono::duration<double, std::milli> stopped_after =
        std::chrono::steady_clock::now() - released;
    plovik_->shutdown();

    // The job ran to its end and answered, without an error and without writing.
    std::optional<Event> answer;
    testing::wait_until([&] { return (answer = In::events(*plovik_).try_take()).has_value(); });
    ASSERT_TRUE(answer) << "the running copy job did not finish";
    const auto* done = std::get_if<CopyDoneEvent>(&*answer);
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->result.error) << *done->result.error;
    ASSERT_TRUE(done->result.crop);
    EXPECT_EQ(done->result.crop->size(), big);
    EXPECT_GT(done->result.elapsed_ms, stopped_after.count())
        << "the job had ended before the stop: nothing was tested";
    plovik_.reset();
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence) << "the crop was written";
    const auto clip = clipboard_image();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->size(), (Size{4, 4}));
}

} // namespace
} // namespace vantrel
