#pragma once
// The controller with its real Tk root, overlay, worker and clipboard, and the grab replaced by
// flat images of the virtual screen's size: a capture driven from the shortcut to the end of
// its copy, in process.
#include "app/tests/plovik_test_support.h"
#include "capture/windows_dpi.h"
#include "clipboard/windows_clipboard.h"
#include "tests/support/windows_test_window.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <windows.h>

namespace vantrel::plovik_testing {

inline constexpr Color ORANGE{200, 120, 60, 255};

class PlovikCaptureTest : public PlovikTest {
public:
    void SetUp() override {
        PlovikTest::SetUp();
        screen_ = virtual_screen();
        plovik_ = make();
        In::tray_started(*plovik_) = true; // so that a close leaves the program running
        grab_with(ORANGE);
    }
    void TearDown() override {
        plovik_.reset();
        PlovikTest::TearDown();
    }

    // Every grab gives a flat image of the virtual screen in `colour`.
    void grab_with(Color colour) {
        const Size size{screen_.width, screen_.height};
        In::capture(*plovik_).grabber.set_grab_all(
            [size, colour] { return Image(PixelMode::rgb, size.width, size.height, colour); });
    }

    bool busy() { return In::capture(*plovik_).busy; }
    bool overlay_showing() {
        const auto& overlay = In::capture(*plovik_).overlay;
        return overlay && overlay->showing();
    }

    // The shortcut, up to the overlay showing the grab.
    ::testing::AssertionResult select() {
        plovik_->post(ShootEvent{});
        if (!run_loop_until(*plovik_, [&] { return overlay_showing(); })) {
            return ::testing::AssertionFailure() << "the overlay did not show";
        }
        return ::testing::AssertionSuccess();
    }
    // A selection from `from` to `to` (overlay pixels), released, up to its "copy_done".
    ::testing::AssertionResult copy(ScreenPoint from, ScreenPoint to) {
        if (auto selected = select(); !selected) {
            return selected;
        }
        In::release(*plovik_, ScreenPoint{screen_.x + from.x, screen_.y + from.y},
                    ScreenPoint{screen_.x + to.x, screen_.y + to.y});
        if (overlay_showing()) {
            return ::testing::AssertionFailure() << "the overlay stayed after the release";
        }
        if (!run_loop_until(*plovik_, [&] { return !busy(); })) {
            return ::testing::AssertionFailure() << "the copy never ended";
        }
        return ::testing::AssertionSuccess();
    }

    std::optional<Image> clipboard_image() { return read_clipboard_image(window_.get()); }
    static void empty_clipboard() {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
    }

    ScreenBounds screen_;
    std::unique_ptr<Plovik> plovik_;
    testing::TestWindow window_; // opens the clipboard for the reads
};

} // namespace vantrel::plovik_testing
